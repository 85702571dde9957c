/*
 * Lays out five blocks of a header and four rows, and draws them from call counts worked out once
 * in the constructor. An item stores only its kind; its period is its index divided by
 * kItemsPerGroup, so every block must keep the same length and the order of the Group values.
 * Notify builds the items when the list is shown, and TextsOf turns an index back into counts and
 * words at each draw. Left and action moves close the screen, while the others go to ListControl.
 */
#include "screens/phone/calllog/CallStatisticsList.h"

#include "app/AppSettings.h"
#include "app/DateBuckets.h"
#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "data/CallLogDatabase.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/phone/calllog/CallStatisticsMenuBar.h"
#include "screens/phone/calllog/CallStatisticsScreen.h"
#include "ui/BitmapImage.h"
#include "ui/NavigationKeys.h"
#include "ui/ScrollBar.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace {

constexpr uint32_t kLabelFlags = TextFlag::Ellipsis;
constexpr uint32_t kCountFlags = TextFlag::Ellipsis | TextFlag::Shadow;
// The time takes the count's flags plus Right, so that both can be drawn into one line rectangle,
// the count on the left and the time on the right.
constexpr uint32_t kTimeFlags = kCountFlags | TextFlag::Right;
constexpr int kIconInset = 1;

struct RowLook {
    int label;
    int icon;
};

// The two id ranges run in different orders: strings go all, incoming, outgoing, missed, while
// icons go incoming, outgoing, missed, all. One shared offset would therefore pair labels with the
// wrong icons.
RowLook LookOf(CallStatisticsList::RowType type)
{
    switch (type) {
    case CallStatisticsList::RowType::Incoming:
        return {StringId::StatisticsRowFirst + 1, SkinImageId::StatisticsIconFirst};
    case CallStatisticsList::RowType::Outgoing:
        return {StringId::StatisticsRowFirst + 2, SkinImageId::StatisticsIconFirst + 1};
    case CallStatisticsList::RowType::Missed:
        return {StringId::StatisticsRowFirst + 3, SkinImageId::StatisticsIconFirst + 2};
    default:
        return {StringId::StatisticsRowFirst, SkinImageId::StatisticsIconFirst + 3};
    }
}

// Clamps instead of wrapping: a value above INT_MAX comes out as INT_MAX and not as a negative
// number.
int AsInt(uint64_t value)
{
    return int(std::min<uint64_t>(value, INT_MAX));
}

int TextHeight(HFONT font, const std::u16string& text, int width, uint32_t flags)
{
    // An empty text counts as no height, which lets DrawRow centre the label when there is no
    // count line.
    if (text.empty())
        return 0;
    RECT measured{0, 0, width, 0};
    MeasureText(SkinElement::MeasuringDC(), font, text, measured, flags);
    return int(measured.bottom - measured.top);
}

} // namespace

CallStatisticsList::CallStatisticsList(CallStatisticsScreen& screen)
    : ListControl(kElementId), screen_(screen), statistics_(CallLogDatabase::ComputeStatistics())
{
    if (const Skin* skin = SkinElement::skin()) {
        if (const SkinColor* colour = skin->GetColor(SkinColorId::IndexFillFirst))
            scrollBar().SetColour(*colour);
    }
}

// The first two titles are borrowed from the date buckets. The string ids of the other three run
// against the group order: AllTime is the first, LastMonth one after it and ThisMonth two after
// it.
std::u16string CallStatisticsList::GroupTitle(int group)
{
    switch (group) {
    case Today:
        return GetDateBucketText(kDateToday);
    case ThisWeek:
        return GetDateBucketText(kDateEarlierThisWeek);
    case ThisMonth:
        return GetLanguageString(StringId::StatisticsGroupFirst + 2);
    case LastMonth:
        return GetLanguageString(StringId::StatisticsGroupFirst + 1);
    case AllTime:
        return GetLanguageString(StringId::StatisticsGroupFirst);
    default:
        return {};
    }
}

// Any group outside the first four reads the all-time counts. The reference points into
// statistics_ and so lives as long as the list.
const CallCounts& CallStatisticsList::CountsOf(int group) const
{
    switch (group) {
    case Today:
        return statistics_.today;
    case ThisWeek:
        return statistics_.thisWeek;
    case ThisMonth:
        return statistics_.thisMonth;
    case LastMonth:
        return statistics_.lastMonth;
    default:
        return statistics_.all;
    }
}

std::u16string CallStatisticsList::TalkTimeText(uint64_t seconds)
{
    // For 3725 seconds this gives 1 hour, 125 / 60 = 2 minutes and 5 seconds. 3599 seconds gives 0
    // hours, 59 minutes and 59 seconds, and so takes the shorter format.
    const uint64_t hours = seconds / 3600;
    const uint64_t minutes = seconds % 3600 / 60;
    const uint64_t rest = seconds % 60;
    if (hours != 0)
        return FormatString(GetLanguageString(StringId::StatisticsHoursTime), AsInt(hours), AsInt(minutes),
                            AsInt(rest));
    return FormatString(GetLanguageString(StringId::StatisticsTime), AsInt(minutes), AsInt(rest));
}

CallStatisticsList::RowTexts CallStatisticsList::TextsOf(int index) const
{
    // The lookup guards the division below, so an index without an item never reaches CountsOf.
    // Index 7 is group 7 / 5 = 1, this week, and its third item, the outgoing row.
    const ListItem* item = GetItem(index);
    if (item == nullptr || !item->selectable)
        return {};
    const RowType type = RowType(item->value);
    const CallCounts& counts = CountsOf(index / kItemsPerGroup);
    uint64_t count = 0;
    // Left unset, it means the row has no time text at all; a talk time of zero seconds still gets
    // one.
    std::optional<uint64_t> seconds;
    switch (type) {
    case RowType::Incoming:
        count = counts.incomingCount;
        seconds = counts.incomingSeconds;
        break;
    case RowType::Outgoing:
        count = counts.outgoingCount;
        seconds = counts.outgoingSeconds;
        break;
    case RowType::Missed:
        count = counts.missedCount;
        break;
    default:
        // Widening the first operand makes the whole sum 64-bit, so adding the counters cannot
        // wrap before AsInt clamps the result.
        count = uint64_t(counts.incomingCount) + counts.outgoingCount + counts.missedCount;
        seconds = uint64_t(counts.incomingSeconds) + counts.outgoingSeconds;
        break;
    }
    RowTexts texts{.label = GetLanguageString(LookOf(type).label),
                   .count = FormatString(GetLanguageString(StringId::StatisticsCount), AsInt(count))};
    if (seconds)
        texts.time = TalkTimeText(*seconds);
    return texts;
}

bool CallStatisticsList::Notify(NotifyCode code)
{
    if (code == NotifyCode::Shown) {
        BuildItems();
    } else {
        // Every code but Shown keeps the items and only asks for repainting.
        InvalidateItem(-1);
        Invalidate();
    }
    return ListControl::Notify(code);
}

void CallStatisticsList::BuildItems()
{
    const int headerHeight = SkinImageHeight(SkinImageId::GroupHeader);
    const int rowHeight = SkinImageHeight(SkinImageId::ListRow);
    std::vector<ListItem> items;
    for (int group = 0; group < GroupCount; ++group) {
        // Taken before the push, the size is the index the header is about to get. The second
        // header lands at 5, and the rows 6 to 9 after it carry 5 as their headerIndex.
        const int header = int(items.size());
        items.push_back(
            ListItem{.value = uint32_t(RowType::Header), .height = headerHeight, .selectable = false});
        for (RowType type : kRowOrder)
            items.push_back(ListItem{.value = uint32_t(type), .height = rowHeight, .headerIndex = header});
    }
    SetItems(std::move(items), OffsetReset::Reset, HeaderReserve::On);
    // The screen makes this list before its menu bar, so BuildItems must not run from the list's
    // constructor: menuBar() would dereference a null pointer there.
    screen_.menuBar().UpdateCommandUI();
}

void CallStatisticsList::MoveSelection(SelectionMove move)
{
    if (move != SelectionMove::Left && move != SelectionMove::Action) {
        ListControl::MoveSelection(move);
        return;
    }
    const NavigationKeys* keys = NavigationKeys::Current();
    const auto key = move == SelectionMove::Left ? NavigationKeys::Key::Left : NavigationKeys::Key::Action;
    // A key still held from the screen below must not close this one.
    if (keys != nullptr && keys->EventOf(key) == NavigationKeys::Event::Hold)
        return;
    screen_.Close();
}

void CallStatisticsList::Draw(Surface& surface, int x, int y)
{
    ListControl::Draw(surface, x, y);
    // Painted after the base class, so that the pinned header covers the rows scrolled beneath it.
    // Its position is relative to the list, hence the added y.
    if (const std::optional<PinnedHeader> pinned = PinnedHeaderAt())
        DrawHeader(surface, x, y + pinned->top, items()[size_t(pinned->index)].height,
                   pinned->index / kItemsPerGroup);
}

void CallStatisticsList::DrawItem(Surface& surface, int y, int index, int height)
{
    const ListItem* item = GetItem(index);
    if (item == nullptr)
        DrawListBackground(surface, y, index);
    else if (!item->selectable)
        DrawHeader(surface, 0, y, height, index / kItemsPerGroup);
    else
        DrawRow(surface, y, index, height);
}

// The x is a parameter because DrawItem draws headers at 0, while Draw places the pinned one at
// the list's own offset.
void CallStatisticsList::DrawHeader(Surface& surface, int x, int y, int height, int group)
{
    const int margin = GetLayoutSpacings().small;
    DrawGroupHeader(surface, RECT{x, y, x + width(), y + height},
                    RECT{x + margin, y, x + width() - margin, y + height}, GroupTitle(group));
}

// Paints from back to front: background, icon, then texts. A missing image drops only itself, but
// a missing colour set ends the row before its texts.
void CallStatisticsList::DrawRow(Surface& surface, int y, int index, int height)
{
    Skin* skin = SkinElement::skin();
    if (skin == nullptr)
        return;
    const bool selected = index == selectedIndex();
    const int background = selected ? SkinImageId::ListRowSelected : SkinImageId::ListRow;
    if (const BitmapImage* image = skin->GetImage(uint32_t(background), this))
        DrawThreePartBackground(surface, y, RECT{0, y, width(), y + height}, nullptr, image, nullptr);
    const RowType type = RowType(items()[size_t(index)].value);
    if (const BitmapImage* icon = skin->GetImage(uint32_t(LookOf(type).icon), this))
        icon->Draw(surface, kIconInset, y + kIconInset);

    const ColorSet* colours = skin->GetColorSet(uint32_t(ColorSetId::RowText + (selected ? 1 : 0)));
    if (colours == nullptr)
        return;
    const RowTexts texts = TextsOf(index);
    AppSettings& settings = AppSettings::Instance();
    const HFONT labelFont = settings.GetFont(FontSlot::ContactLine);
    const HFONT countFont = settings.GetFont(FontSlot::CallStrip);
    const uint32_t labelFlags = kLabelFlags | (selected ? TextFlag::Shadow : 0);
    // The texts stand right of the square icon, and the right-aligned
    // times clear of the scroll bar's thumb.
    const int margin = GetLayoutSpacings().small;
    const int left = height + margin;
    const int right = width() - scrollBar().barWidth() - margin;
    const int labelHeight = TextHeight(labelFont, texts.label, right - left, labelFlags);
    const int countHeight = TextHeight(countFont, texts.count, right - left, kCountFlags);
    // The spare height is split into two fifths above the label, one fifth between the lines and
    // two fifths below the count. With a height of 60, a label of 20 and a count of 15, 25 is
    // free: the label starts at 10 and ends at 30, and the count runs from 35 to 50. Without a
    // count the label is centred.
    const int free = height - labelHeight - countHeight;
    const int labelTop = y + (texts.count.empty() ? free / 2 : free * 2 / 5);
    surface.DrawTextInColorSet(labelFont, labelFlags, texts.label,
                               RECT{left, labelTop, right, labelTop + labelHeight}, *colours);
    if (texts.count.empty())
        return;
    const int countTop = y + height - free * 2 / 5 - countHeight;
    const RECT countLine{left, countTop, right, countTop + countHeight};
    surface.DrawTextInColorSet(countFont, kCountFlags, texts.count, countLine, *colours);
    if (!texts.time.empty())
        surface.DrawTextInColorSet(countFont, kTimeFlags, texts.time, countLine, *colours);
}
