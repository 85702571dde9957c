/*
 * Edits a font's face, size and style. The LOGFONTW held by item_ is the one state that counts: a
 * handler copies it, changes one field, stores it and calls Refresh, which sets the controls from
 * it again. The controls therefore follow the font and are never read to build it, except for the
 * face, which OnFacePicked takes from faceChoice_. The preview button opens the page where that
 * face is picked.
 */
#include "screens/settings/FontChooser.h"

#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/FontOptionItem.h"
#include "screens/settings/FontStyleToggle.h"
#include "screens/settings/OptionPageWindow.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"

#include <algorithm>

FontChooser::FontChooser(int id, FontOptionItem& item, OptionPageWindow& page)
    : SkinElement(id), item_(item), page_(page)
{
    // The faces must be listed first, because the choice entries are made from them in the same
    // order. Refresh uses a position in faces_ as an index into the choice.
    ListFaces();
    std::vector<std::unique_ptr<OptionItem>> entries;
    for (const std::u16string& face : faces_)
        entries.push_back(std::make_unique<OptionItem>(0, nullptr, face, u"", kNoOptionIcon));
    // The choice is no child control: it is kept as an item and shown on its own page by
    // OnPreviewPressed.
    faceChoice_ = std::make_unique<ChoiceOptionItem>(0, &item, GetLanguageString(StringId::FontFaceTitle),
                                                     kNoOptionIcon, std::move(entries), 0, false, nullptr,
                                                     ChoiceDisplay::Plain);
    slider_ = AddChild(std::make_unique<ValueSlider>(kSliderId, static_cast<ValueSlider::Listener&>(*this)));
    styleBar_ =
        AddChild(std::make_unique<FontStyleBar>(kStyleBarId, static_cast<FontStyleBar::Listener&>(*this)));
    preview_ = AddChild(
        std::make_unique<FontPreviewButton>(kPreviewId, static_cast<FontPreviewButton::Listener&>(*this)));
}

FontChooser::~FontChooser() = default;

void FontChooser::ListFaces()
{
    faces_.clear();
    // A null face name asks for one font of each typeface. The vector travels through the
    // callback's data argument.
    EnumFontsW(MeasuringDC(), nullptr, CollectFaceName, reinterpret_cast<LPARAM>(&faces_));
}

int FontChooser::CollectFaceName(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data)
{
    reinterpret_cast<std::vector<std::u16string>*>(data)->emplace_back(FontOptionItem::FaceName(*font));
    // Anything but 0 carries the enumeration on; 0 would end it after the first face.
    return 1;
}

void FontChooser::Refresh()
{
    const LOGFONTW& font = item_.logfont();
    preview_->SetLogfont(font);
    slider_->SetValue(FontOptionItem::PointSize(font));
    // Only exactly FW_BOLD counts as bold, the same test as in OnStyleToggled. A weight of 600
    // shows as off, and the toggle then makes it bold.
    styleBar_->toggle(FontStyleBar::Bold).SetOn(font.lfWeight == FW_BOLD);
    styleBar_->toggle(FontStyleBar::Italic).SetOn(font.lfItalic == 1);
    styleBar_->toggle(FontStyleBar::Underline).SetOn(font.lfUnderline == 1);
    styleBar_->toggle(FontStyleBar::ClearType).SetOn(font.lfQuality == CLEARTYPE_QUALITY);
    const auto face = std::find(faces_.begin(), faces_.end(), FontOptionItem::FaceName(font));
    // A font whose face is not listed leaves the choice where it was.
    if (face != faces_.end())
        faceChoice_->SetSelectedIndex(uint32_t(face - faces_.begin()));
    Invalidate();
}

void FontChooser::OnFacePicked()
{
    const uint32_t selected = faceChoice_->selectedIndex();
    // A selection outside the list leaves the font as it is.
    if (selected >= faceChoice_->childCount())
        return;
    const std::u16string& name = faceChoice_->child(selected)->name();
    LOGFONTW font = item_.logfont();
    // The whole field is zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
    // stays terminated and nothing of a longer old name remains.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    std::copy_n(name.begin(), std::min<size_t>(name.size(), LF_FACESIZE - 1), font.lfFaceName);
    item_.SetLogfont(font);
    Refresh();
}

void FontChooser::OnSizeChanged(int points)
{
    LOGFONTW font = item_.logfont();
    // Multiplying before dividing keeps the precision of whole numbers: at 96 pixels and 72 points
    // to the inch, 10 points give 960 / 72 = 13.
    font.lfHeight = LONG(ScreenPixelsPerInch() * points / FontOptionItem::kPointsPerInch);
    item_.SetLogfont(font);
    Refresh();
}

void FontChooser::OnStyleToggled(int index)
{
    LOGFONTW font = item_.logfont();
    // Switching a style off sets a fixed value, not the earlier one: a light font made bold and
    // switched back ends as FW_NORMAL.
    switch (index) {
    case FontStyleBar::Bold:
        font.lfWeight = font.lfWeight != FW_BOLD ? FW_BOLD : FW_NORMAL;
        break;
    case FontStyleBar::Italic:
        font.lfItalic = font.lfItalic != 1 ? 1 : 0;
        break;
    case FontStyleBar::Underline:
        font.lfUnderline = font.lfUnderline != 1 ? 1 : 0;
        break;
    case FontStyleBar::ClearType:
        font.lfQuality = font.lfQuality != CLEARTYPE_QUALITY ? CLEARTYPE_QUALITY : DEFAULT_QUALITY;
        break;
    default:
        // An unknown index leaves before the font is stored.
        return;
    }
    item_.SetLogfont(font);
    Refresh();
}

void FontChooser::OnPreviewPressed()
{
    try {
        page_.OpenItemPage(*faceChoice_);
    } catch (...) {
        WriteLogWarning(u"FC:OPP");
    }
}

void FontChooser::OnSliderMoved(int value)
{
    OnSizeChanged(value);
}

// The state passed in is ignored. The font decides which way to switch, and Refresh then sets the
// button to match.
void FontChooser::OnStyleToggled(int index, bool)
{
    OnStyleToggled(index);
}

bool FontChooser::Notify(NotifyCode code)
{
    if (code == NotifyCode::Shown) {
        // The range is set before Refresh gives the slider its value, so that the value is placed
        // within the right limits.
        slider_->SetRange(kStartPoints, kMinimumPoints, kMaximumPoints, kSmallSizesShare,
                          kSmallSizesTrackShare);
        Refresh();
    }
    return SkinElement::Notify(code);
}

void FontChooser::OnResize(int width, int)
{
    // Half of each image's height is used, and the three controls are stacked without gaps. Images
    // of 80 and 60 put the preview at 0 to 40, the style bar at 40 to 70 and the slider from 70
    // on.
    const int previewHeight = SkinImageHeight(SkinImageId::FontPreviewFrame) / 2;
    const int barHeight = SkinImageHeight(SkinImageId::StyleBar) / 2;
    preview_->SetRect(RECT{0, 0, width, previewHeight});
    styleBar_->SetRect(RECT{0, previewHeight, width, previewHeight + barHeight});
    slider_->SetRect(RECT{0, previewHeight + barHeight, width,
                          previewHeight + barHeight + ValueSlider::GetPreferredHeight()});
    Refresh();
}

void FontChooser::Draw(Surface& surface, int x, int y)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    // Tiled, so that a ground smaller than the chooser still covers it.
    if (const BitmapImage* ground =
            skin->GetImage(SkinImageId::TallRowFirst + 1, static_cast<const SkinElement*>(this)))
        ground->Draw(surface, x, y, 0, 0, width(), height(), int(ground->width()), int(ground->height()));
}
