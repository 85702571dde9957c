#include "ui/MessageDialog.h"

#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/SettingsStore.h"
#include "app/TickCounter.h"
#include "platform/kernel/ProcessState.h"
#include "ui/DialogButton.h"
#include "ui/EditControlManager.h"
#include "ui/InputQueue.h"
#include "ui/NavigationKeys.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct ButtonEntry {
    int id;
    int label;
};

// The progress the last dialog drew, so that a pass repaints only when the
// work has moved on.
std::atomic<int32_t> g_drawnProgress = 0;
platform::ProcessState::Holder g_drawnProgressReset([] { g_drawnProgress = 0; });

std::vector<ButtonEntry> ButtonsOf(int set)
{
    switch (set) {
    case MessageDialog::YesNo:
        return {{1, StringId::DialogYes}, {2, StringId::DialogNo}};
    case 1:
    case 2:
    case 3:
        return {{0, StringId::DialogOk}};
    case MessageDialog::DeleteCancel:
        return {{1, StringId::DialogDelete}, {2, StringId::DialogCancel}};
    case MessageDialog::SaveCancel:
        return {{1, StringId::DialogSave}, {2, StringId::DialogCancel}};
    default:
        return {};
    }
}

bool HasTwoButtons(int set)
{
    return set == MessageDialog::YesNo || set == MessageDialog::DeleteCancel ||
           set == MessageDialog::SaveCancel;
}

bool HasOneButton(int set)
{
    return set >= 1 && set <= 3;
}

int HeightOf(const BitmapImage* image)
{
    return image ? int(image->height()) : 0;
}

int WidthOf(const BitmapImage* image)
{
    return image ? int(image->width()) : 0;
}

constexpr uint32_t kTextFlags = TextFlag::Centre | TextFlag::WordWrap;
constexpr uint32_t kCaptionFlags = TextFlag::Centre | TextFlag::VerticalCentre | TextFlag::Ellipsis;

} // namespace

MessageDialog::MessageDialog(SettingsStore& fonts, int buttonSet, std::u16string caption, std::u16string text,
                             int id, const MessageDialogStyle& style)
    : SkinElement(id), fonts_(fonts), style_(style), buttonSet_(buttonSet), caption_(std::move(caption)),
      text_(std::move(text))
{
    for (const ButtonEntry& entry : ButtonsOf(buttonSet))
        AddChild(std::make_unique<DialogButton>(entry.id, GetLanguageString(entry.label),
                                                fonts_.GetFont(size_t(style_.buttonFont)), style_));
    EditControlManager::Instance().EndEdit(true);
}

MessageDialog::~MessageDialog()
{
    InputQueue::Instance().Reset();
}

void MessageDialog::SetProgress(int32_t perMille)
{
    progress_.store(perMille);
}

void MessageDialog::Finish()
{
    progress_.store(kFinished);
}

void MessageDialog::OnResize(int, int)
{
    for (size_t i = 0; i < childCount(); ++i) {
        SkinElement& button = *child(i);
        if (button.width() > 0 && button.height() > 0)
            button.Resize(0, 0);
    }
}

void MessageDialog::OnShow(bool shown)
{
    Invalidate();
    SkinElement::OnShow(shown);
}

SkinElement* MessageDialog::DefaultButton() const
{
    if (HasTwoButtons(buttonSet_) && childCount() > 1)
        return child(1);
    if (HasOneButton(buttonSet_) && childCount() > 0)
        return child(0);
    return nullptr;
}

void MessageDialog::Process()
{
    const int32_t progress = progress_.load();
    if (g_drawnProgress.exchange(progress) != progress)
        Invalidate();
    const NavigationKeys* keys = NavigationKeys::Current();
    if (keys && keys->EventOf(NavigationKeys::Key::Action) == NavigationKeys::Event::Press)
        if (auto* button = dynamic_cast<Button*>(DefaultButton()))
            button->SetPressState(Button::PressEvent::Press);
    if (progress == kFinished)
        ClosePopup(PopupResult::Accepted);
    else if (buttonSet_ == Progress)
        RequestPassBy(GetTickTotal() + kProgressPollMs);
}

void MessageDialog::Draw(Surface& surface, int x, int y)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    surface.FillRectBlended(x, y, width(), height(), *skin->GetColor(uint32_t(style_.background)));

    const BitmapImage* frame = skin->GetImage(uint32_t(style_.frame), this);
    const BitmapImage* edge = skin->GetImage(uint32_t(style_.edge), this);
    const BitmapImage* decoration = skin->GetImage(uint32_t(style_.decoration), this);
    const BitmapImage* captionBand = skin->GetImage(uint32_t(style_.captionBand), this);
    const int frameWidth = WidthOf(frame);
    const int frameHeight = HeightOf(frame);
    const int margin = HeightOf(edge) / 2;
    const int decorationSize = HeightOf(decoration);

    // The box stands in the middle of the dialog, which covers its owner.
    const int boxLeft = (width() - frameWidth) / 2;
    const int boxTop = (height() - frameHeight) / 2;
    if (frame)
        frame->Draw(surface, x + boxLeft, y + boxTop);
    if (edge) {
        edge->Draw(surface, x + boxLeft, y + boxTop, 0, 0, frameWidth, HeightOf(edge), WidthOf(edge), 0);
        edge->Draw(surface, x + boxLeft, y + boxTop + frameHeight - HeightOf(edge), 0, 0, frameWidth,
                   HeightOf(edge), WidthOf(edge), 0);
    }
    const int contentTop = boxTop + margin;
    const int contentBottom = boxTop + frameHeight - margin;

    int band = HeightOf(skin->GetImage(uint32_t(style_.buttonFace), this));
    if (buttonSet_ == NoButtons)
        band = 0;
    else if (buttonSet_ == Progress)
        band = HeightOf(skin->GetImage(uint32_t(style_.progressBackground), this));
    const int reserved = buttonSet_ == NoButtons ? 0 : band + margin;
    const int buttonArea = frameWidth - 4 * margin;
    const int textWidth = frameWidth - 4 * margin - decorationSize - margin;
    const int innerLeft = boxLeft + 2 * margin;

    const int captionHeight = HeightOf(captionBand);
    if (captionBand)
        captionBand->Draw(surface, x + boxLeft, y + contentTop, 0, 0, frameWidth, captionHeight,
                          WidthOf(captionBand), 0);
    if (!caption_.empty())
        surface.DrawTextInColorSet(
            fonts_.GetFont(size_t(style_.captionFont)), kCaptionFlags, caption_,
            {x + innerLeft, y + contentTop, x + innerLeft + buttonArea, y + contentTop + captionHeight},
            *skin->GetColorSet(uint32_t(style_.captionColours)));

    const int textTop = contentTop + captionHeight;
    const int textBottom = contentBottom - reserved;
    const HFONT textFont = fonts_.GetFont(size_t(style_.textFont));
    RECT measured{0, 0, std::max(textWidth, 0), 0};
    if (!text_.empty() && MeasureText(MeasuringDC(), textFont, text_, measured, kTextFlags)) {
        const int textHeight = int(measured.bottom - measured.top);
        const int top = textTop + std::max(0, (textBottom - textTop - textHeight) / 2);
        const int left = innerLeft + decorationSize + margin;
        if (decoration)
            decoration->Draw(surface, x + innerLeft, y + top + (textHeight - decorationSize) / 2);
        surface.DrawTextInColorSet(textFont, kTextFlags, text_,
                                   {x + left, y + top, x + left + textWidth, y + top + textHeight},
                                   *skin->GetColorSet(uint32_t(style_.textColours)));
    }

    const RECT bandRect{0, contentBottom - band, width(), contentBottom};
    if (buttonSet_ == Progress)
        DrawProgress(surface, x, y, bandRect);
    else
        PlaceButtons(bandRect, buttonArea, frameWidth);
}

void MessageDialog::DrawProgress(Surface& surface, int x, int y, const RECT& band)
{
    Skin* skin = SkinElement::skin();
    const BitmapImage* background = skin->GetImage(uint32_t(style_.progressBackground), this);
    if (!background)
        return;
    const int barWidth = WidthOf(background);
    const int left = (width() - barWidth) / 2;
    background->Draw(surface, x + left, y + band.top);
    progressRect_ = {left, band.top, left + barWidth, band.top + HeightOf(background)};
    const int64_t done = std::clamp<int32_t>(progress_.load(), 0, kFullProgress);
    const int filled = int(done * barWidth / kFullProgress);
    if (const BitmapImage* fill = skin->GetImage(uint32_t(style_.progressFill), this); fill && filled > 0)
        fill->Draw(surface, x + left, y + band.top, 0, 0, filled, HeightOf(fill), WidthOf(fill), 0);
}

void MessageDialog::PlaceButtons(const RECT& band, int buttonArea, int frameWidth)
{
    if (HasTwoButtons(buttonSet_) && childCount() == 2) {
        const int shared = std::max(buttonArea, 0) & ~1;
        const int left = (width() - shared) / 2;
        child(0)->SetRect({left, band.top, left + shared / 2, band.bottom});
        child(1)->SetRect({left + shared / 2, band.top, left + shared, band.bottom});
    } else if (HasOneButton(buttonSet_) && childCount() == 1) {
        const int buttonWidth = std::max(std::min(frameWidth / 2, buttonArea), 0);
        const int left = (width() - buttonWidth) / 2;
        child(0)->SetRect({left, band.top, left + buttonWidth, band.bottom});
    }
}
