/*
 * Shows the templates list and starts a row's action through a short pressed state. BuildRows
 * fills rows_ and the list's items in parallel, so one index serves both, and drawing reads rows_
 * by that index. A tap or key does not act at once: it sets tapTime_, and the next Process calls
 * the window's RunSelected, keeps the pressed look for kPressedMs and then clears it. With
 * DoubleTapActs on, a first tap only notes its time. The soft keys are refreshed after a rebuild,
 * a tap or a moved selection.
 */
#include "screens/phone/sms/SmsTemplatesList.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/TickCounter.h"
#include "platform/kernel/ProcessState.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/phone/sms/SmsTemplatesCommands.h"
#include "screens/phone/sms/SmsTemplatesWindow.h"
#include "ui/BitmapImage.h"
#include "ui/MenuBar.h"
#include "ui/ScrollBar.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

// DrawRow must measure and draw with the same set, or the centred height would not fit the text.
constexpr uint32_t kSelectedFlags = TextFlag::WordWrap | TextFlag::Shadow | TextFlag::Ellipsis;
constexpr uint32_t kRowFlags = TextFlag::WordWrap | TextFlag::Ellipsis;
constexpr int kIconInset = 1;

// The time of the last tap on a selected row, which a second tap within
// kDoubleTapMs completes while DoubleTapActs asks for two.
uint32_t g_lastTapTick = 0;
// The row of the pending tap has started its action.
bool g_actionStarted = false;
platform::ProcessState::Holder g_templatesListReset([] {
    g_lastTapTick = 0;
    g_actionStarted = false;
});

int CommandIcon(SmsTemplatesList::RowKind kind)
{
    switch (kind) {
    case SmsTemplatesList::RowKind::NewSms:
        return SkinImageId::TemplatesIconFirst;
    case SmsTemplatesList::RowKind::NewMms:
        return SkinImageId::TemplatesIconFirst + 1;
    default:
        return SkinImageId::TemplatesIconFirst + 2;
    }
}

int CommandText(SmsTemplatesList::RowKind kind)
{
    switch (kind) {
    case SmsTemplatesList::RowKind::NewSms:
        return StringId::TemplatesNewSms;
    case SmsTemplatesList::RowKind::NewMms:
        return StringId::TemplatesNewMms;
    default:
        return StringId::TemplatesContactCard;
    }
}

} // namespace

SmsTemplatesList::SmsTemplatesList(SmsTemplatesWindow& window) : ListControl(kElementId), window_(window) {}

const SmsTemplatesList::Row* SmsTemplatesList::SelectedRow() const
{
    const int index = selectedIndex();
    return index >= 0 && size_t(index) < rows_.size() ? &rows_[size_t(index)] : nullptr;
}

bool SmsTemplatesList::Notify(NotifyCode code)
{
    if (code == NotifyCode::Shown) {
        BuildRows();
    } else {
        InvalidateItem(-1);
        Invalidate();
    }
    if (const Skin* skin = SkinElement::skin()) {
        if (const SkinColor* colour = skin->GetColor(SkinColorId::IndexFillFirst))
            scrollBar().SetColour(*colour);
    }
    return ListControl::Notify(code);
}

void SmsTemplatesList::BuildRows()
{
    rows_.clear();
    std::vector<ListItem> items;
    // Adds to both vectors in one go, which keeps rows_[i] and items[i] the same row.
    const auto add = [&](Row row, int height, int header) {
        rows_.push_back(row);
        items.push_back(ListItem{.value = uint32_t(row.kind),
                                 .height = height,
                                 .headerIndex = header,
                                 .selectable = row.kind != RowKind::Header});
    };
    const int rowHeight = SkinImageHeight(SkinImageId::ListRow);
    const int headerHeight = SkinImageHeight(SkinImageId::GroupHeader);
    if (window_.mode() == SmsTemplatesWindow::Mode::General) {
        // Taken before the header is added, so it is the header's own index: 0 here, with the
        // commands at 1 to 3. The templates' header then gets 4 and its rows start at 5; without
        // the commands group it gets 0.
        const int header = int(items.size());
        add({RowKind::Header, Commands}, headerHeight, -1);
        for (RowKind kind : {RowKind::NewSms, RowKind::NewMms, RowKind::ContactCard})
            add({kind, 0}, rowHeight, header);
    }
    const std::vector<std::u16string>& templates = AppSettings::Instance().GetSmsTemplates();
    if (!templates.empty()) {
        const int header = int(items.size());
        add({RowKind::Header, Templates}, headerHeight, -1);
        for (size_t i = 0; i < templates.size(); ++i)
            add({RowKind::Template, int(i)}, rowHeight, header);
    }
    SetItems(std::move(items), OffsetReset::Reset, HeaderReserve::On);
    window_.commands().UpdateCommandUI();
}

void SmsTemplatesList::OnItemTap(int index, int x, int yInItem)
{
    // The base class gets the tap last, so the index is compared with the selection from before
    // the tap: the tap that picks a row does not run it.
    if (index == selectedIndex()) {
        MenuBar& commands = window_.commands();
        if (commands.SetOpenItem(MenuBar::Opening::Close, nullptr, commands.items()))
            commands.UpdateLayout(MenuBar::Layout::Keep);
        const uint32_t now = GetTickTotal();
        if (AppSettings::Instance().GetFlag(SettingsFlag::DoubleTapActs)) {
            // The first tap only arms; the second within the time runs.
            const bool second = g_lastTapTick != 0 && now - g_lastTapTick <= kDoubleTapMs;
            // If kDoubleTapMs were 500, taps at 1000 and 1400 would set tapTime_ to 1400 and clear
            // g_lastTapTick, so a third tap arms anew. A second tap at 1600 would only arm again.
            tapTime_ = second ? now : 0;
            g_lastTapTick = second ? 0 : now;
        } else {
            tapTime_ = now;
        }
    } else {
        // A tap on another row drops the armed one, so taps on different rows do not make a pair.
        g_lastTapTick = 0;
    }
    ListControl::OnItemTap(index, x, yInItem);
    window_.commands().UpdateCommandUI();
}

void SmsTemplatesList::MoveSelection(SelectionMove move)
{
    if (move == SelectionMove::Action || move == SelectionMove::Talk) {
        // Repeats of a held key would keep renewing tapTime_ and hold the row pressed.
        if (IsHeld(move))
            return;
        tapTime_ = GetTickTotal();
        InvalidateItem(selectedIndex());
        return;
    }
    ListControl::MoveSelection(move);
    window_.commands().UpdateCommandUI();
}

void SmsTemplatesList::Process()
{
    if (tapTime_ != 0) {
        if (!g_actionStarted) {
            // Set before RunSelected, so a pass that runs inside it would not start the action
            // again. A new tap during the pressed time also only extends that time.
            g_actionStarted = true;
            InvalidateItem(selectedIndex());
            window_.RunSelected();
        } else if (GetTickTotal() - tapTime_ > kPressedMs) {
            tapTime_ = 0;
            g_actionStarted = false;
            InvalidateItem(selectedIndex());
        }
        // The press ends after more than kPressedMs, hence the 1 below: were it 200, a tap at 1000
        // would still be pressed at 1200 and be released by the pass at 1201.
        if (tapTime_ != 0)
            RequestPassBy(tapTime_ + kPressedMs + 1);
    } else if (g_actionStarted) {
        // Reached when a first tap under DoubleTapActs has set tapTime_ to 0 while the pressed
        // look still stood. Without this the next action would find the flag set and not run.
        g_actionStarted = false;
        InvalidateItem(selectedIndex());
    }
    ListControl::Process();
}

void SmsTemplatesList::Draw(Surface& surface, int x, int y)
{
    ListControl::Draw(surface, x, y);
    // Drawn after the rows, so that the pinned header covers what scrolls beneath it.
    if (const std::optional<PinnedHeader> pinned = PinnedHeaderAt())
        DrawHeader(surface, x, y + pinned->top, items()[size_t(pinned->index)].height,
                   rows_[size_t(pinned->index)].parameter);
}

void SmsTemplatesList::DrawItem(Surface& surface, int y, int index, int height)
{
    if (index < 0 || size_t(index) >= rows_.size()) {
        DrawListBackground(surface, y, index);
        return;
    }
    const Row& row = rows_[size_t(index)];
    if (row.kind == RowKind::Header)
        DrawHeader(surface, 0, y, height, row.parameter);
    else
        DrawRow(surface, y, index, height);
}

void SmsTemplatesList::DrawHeader(Surface& surface, int x, int y, int height, int group)
{
    const int title = group == Commands ? StringId::TemplatesCommandsGroup : StringId::TemplatesGroup;
    // Clear of the header image's mark at its left end.
    DrawGroupHeader(surface, RECT{x, y, x + width(), y + height},
                    RECT{x + height, y, x + width(), y + height}, GetLanguageString(title));
}

void SmsTemplatesList::DrawRow(Surface& surface, int y, int index, int height)
{
    Skin* skin = SkinElement::skin();
    if (skin == nullptr)
        return;
    const Row& row = rows_[size_t(index)];
    const bool selected = index == selectedIndex();
    int background = SkinImageId::ListRow;
    if (selected)
        background = tapTime_ != 0 ? SkinImageId::ListRowTapped : SkinImageId::ListRowSelected;
    if (const BitmapImage* image = skin->GetImage(uint32_t(background), this))
        DrawThreePartBackground(surface, y, RECT{0, y, width(), y + height}, nullptr, image, nullptr);
    // Templates line up with the headers' titles.
    int left = height / 4;
    std::u16string text;
    if (row.kind == RowKind::Template) {
        const std::vector<std::u16string>& templates = AppSettings::Instance().GetSmsTemplates();
        // The settings are read at each draw and may hold fewer templates than when BuildRows ran;
        // such a row stays blank.
        if (size_t(row.parameter) < templates.size())
            text = templates[size_t(row.parameter)];
    } else {
        if (const BitmapImage* icon = skin->GetImage(uint32_t(CommandIcon(row.kind)), this)) {
            icon->Draw(surface, kIconInset, y + kIconInset);
            // An icon 24 wide puts the text at 1 + 24 + 4 = 29. Without an icon image the
            // quarter-height indent stays.
            left = kIconInset + int(icon->width()) + kIconInset * 4;
        }
        text = GetLanguageString(CommandText(row.kind));
    }
    const ColorSet* colours = skin->GetColorSet(uint32_t(ColorSetId::RowText + (selected ? 1 : 0)));
    if (colours == nullptr)
        return;
    const HFONT font = AppSettings::Instance().GetFont(FontSlot::ContactLine);
    RECT measured{0, 0, width() - left, 0};
    surface.MeasureText(font, text, measured, selected ? kSelectedFlags : kRowFlags);
    // Text 16 high in a row of 40 starts 12 down. Text measured at 60 is cut to 40 and starts at
    // the row's top, so its rectangle stays inside the row.
    const int textHeight = std::min(int(measured.bottom - measured.top), height);
    const int top = y + (height - textHeight) / 2;
    surface.DrawTextInColorSet(font, selected ? kSelectedFlags : kRowFlags, text,
                               RECT{left, top, width(), top + textHeight}, *colours);
}
