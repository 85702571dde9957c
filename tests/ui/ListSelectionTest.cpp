/*
 * Checks how a list picks, keeps and moves its selection, and how the scroll offset follows it.
 * Each test fills the fixture's TestList through SetItems, acts on it through SetSelection, a tap
 * or a key, and then reads selectedIndex, scrollOffset and the journal of callbacks. Direct calls
 * take effect at once, while taps, keys and the bounce back from overscroll need passes of the
 * fixture. The rows of a table share one list, so they either fill it anew or go on from the
 * selection the row before left.
 */
#include "ListTest.h"

#include "ui/NavigationKeys.h"

#include <gmock/gmock.h>

#include <map>

using ::testing::ElementsAre;

namespace {

using ListSelectionTest = ListTest;
using Search = ListControl::Search;
using HeaderPull = ListControl::HeaderPull;

// 0 header, 1-3 items, 4 header, 5 header, 6-7 items, 8 header: each 30
// pixels, the list 300 high.
std::vector<ListItem> GroupedItems()
{
    // Headers 4 and 5 are neighbours, and 0 and 8 stand at the ends, so a search has to cross a
    // pair of headers and can run out of items in either direction. The nine rows make 270 pixels,
    // less than the list's 300, so a y in the list is also a content offset.
    return MakeItems(std::vector<int>(9, 30), {0, 4, 5, 8});
}

TEST_F(ListSelectionTest, SetSelectionSearchesForASelectableItem)
{
    // Index 4 searched forward passes 5 and lands on 6. From 8 nothing follows, so the search
    // turns back to 7. An index of 40 counts as 8, a header, and so ends at 7 as well.
    const struct {
        const char* name;
        int index;
        Search search;
        int selected;
    } cases[] = {
        {.name = "a selectable item", .index = 2, .search = Search::Forward, .selected = 2},
        {.name = "forward past headers", .index = 4, .search = Search::Forward, .selected = 6},
        {.name = "backward past headers", .index = 5, .search = Search::Backward, .selected = 3},
        {.name = "forward finds none, then backward", .index = 8, .search = Search::Forward, .selected = 7},
        {.name = "backward finds none, then forward", .index = 0, .search = Search::Backward, .selected = 1},
        {.name = "-1 stands for the first", .index = -1, .search = Search::Forward, .selected = 1},
        {.name = "past the end stands for the last", .index = 40, .search = Search::Forward, .selected = 7},
    };
    list().SetItems(GroupedItems(), ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list().journal.clear();
        list().SetSelection(c.index, c.search, HeaderPull::Off);
        EXPECT_EQ(list().selectedIndex(), c.selected);
        // SetSelection reports the change without the "changing" line that a tap gives. It reports
        // even when the index stays the same: the row before -1 leaves 1 selected, and -1 selects
        // 1 again.
        EXPECT_THAT(list().journal, ElementsAre("changed " + std::to_string(c.selected)));
    }
}

TEST_F(ListSelectionTest, WithoutASelectableItemNothingIsSelectedAtTheTop)
{
    const struct {
        const char* name;
        std::vector<ListItem> items;
    } cases[] = {
        {.name = "empty", .items = {}},
        {.name = "headers only", .items = MakeItems({30, 30, 30}, {0, 1, 2})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list().SetItems(UniformItems(40, 30), ListControl::OffsetReset::Reset,
                        ListControl::HeaderReserve::Off);
        // 40 rows of 30 make 1200 pixels, so 500 lies within the largest offset of 900 and stands.
        // The next SetItems is asked to keep it, and must still go to 0 because neither set of
        // items fills the 300 pixels.
        list().SetScrollOffset(500, ListControl::Overscroll::Denied);
        list().SetItems(c.items, ListControl::OffsetReset::Keep, ListControl::HeaderReserve::Off);
        EXPECT_EQ(list().selectedIndex(), -1);
        EXPECT_EQ(list().scrollOffset(), 0);
    }
}

TEST_F(ListSelectionTest, TheSelectionIsScrolledIntoViewWithItsHeader)
{
    // 40 items of 30 pixels; headers at 0, 10, 11, 20 and 30.
    const std::set<int> headers = {0, 10, 11, 20, 30};
    // The view is 300 high, so item 15, ending at 480, needs offset 180. Item 12 names header 11,
    // but header 10 stands directly before that one and is pulled in too, which gives 300 and not
    // 330. With the reserve, item 25 at 750 is in view at offset 740, but only 10 pixels below the
    // top where a header needs 30, so the offset drops to 720. Item 5 would allow 120, which is
    // above 0, so nothing moves.
    const struct {
        const char* name;
        ListControl::HeaderReserve reserve;
        int offset;
        int index;
        HeaderPull pull;
        int expected;
    } cases[] = {
        {.name = "in view: stays",
         .reserve = {},
         .offset = 0,
         .index = 5,
         .pull = HeaderPull::Off,
         .expected = 0},
        {.name = "below: its bottom at the bottom",
         .reserve = {},
         .offset = 0,
         .index = 15,
         .pull = HeaderPull::Off,
         .expected = 16 * 30 - 300},
        {.name = "above: its top at the top",
         .reserve = {},
         .offset = 600,
         .index = 13,
         .pull = HeaderPull::Off,
         .expected = 13 * 30},
        {.name = "pulled header above it",
         .reserve = {},
         .offset = 600,
         .index = 12,
         .pull = HeaderPull::On,
         .expected = 10 * 30},
        {.name = "header reserve keeps the header's height free",
         .reserve = ListControl::HeaderReserve::On,
         .offset = 740,
         .index = 25,
         .pull = HeaderPull::Off,
         .expected = 25 * 30 - 30},
        {.name = "the reserve only lowers the offset",
         .reserve = ListControl::HeaderReserve::On,
         .offset = 0,
         .index = 5,
         .pull = HeaderPull::Off,
         .expected = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list().SetItems(MakeItems(std::vector<int>(40, 30), headers), ListControl::OffsetReset::Reset,
                        c.reserve);
        list().SetScrollOffset(c.offset, ListControl::Overscroll::Denied);
        list().SetSelection(c.index, Search::Forward, c.pull);
        EXPECT_EQ(list().selectedIndex(), c.index);
        EXPECT_EQ(list().scrollOffset(), c.expected);
    }
}

TEST_F(ListSelectionTest, SetItemsWithoutResetKeepsAValidSelectionAndClampsTheOffset)
{
    list().SetItems(UniformItems(40, 30), ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    EXPECT_EQ(list().selectedIndex(), 0);
    list().SetSelection(20, Search::Forward, HeaderPull::Off);
    // Selecting 20 has scrolled the list by itself, so the offset is set afterwards. 800 is
    // allowed with 40 rows (up to 900) but not with 25 (up to 450).
    list().SetScrollOffset(800, ListControl::Overscroll::Denied);

    list().journal.clear();
    list().SetItems(UniformItems(25, 30), ListControl::OffsetReset::Keep, ListControl::HeaderReserve::Off);
    EXPECT_EQ(list().selectedIndex(), 20);
    EXPECT_EQ(list().scrollOffset(), 25 * 30 - 300) << "clamped, without overscroll";
    EXPECT_TRUE(list().journal.empty()) << "the selection did not change";

    // The selected item left the list: the nearest one before it is taken.
    list().SetItems(UniformItems(10, 30), ListControl::OffsetReset::Keep, ListControl::HeaderReserve::Off);
    EXPECT_EQ(list().selectedIndex(), 9);
    EXPECT_THAT(list().journal, ElementsAre("changing 20 from 20", "changed 9"));
    EXPECT_EQ(list().scrollOffset(), 150) << "brought into view with overscroll, which bounces back";
    SettleWithin(100);
    EXPECT_EQ(list().scrollOffset(), 0);

    // A selected item that became a header gives way to the next item.
    list().SetSelection(4, Search::Forward, HeaderPull::Off);
    // Index 4 is still in the list, so the search goes forward to 5, unlike the shortened list
    // above, where it could only go back.
    list().SetItems(MakeItems(std::vector<int>(10, 30), {4}), ListControl::OffsetReset::Keep,
                    ListControl::HeaderReserve::Off);
    EXPECT_EQ(list().selectedIndex(), 5);

    list().SetItems(MakeItems(std::vector<int>(10, 30), {0}), ListControl::OffsetReset::Reset,
                    ListControl::HeaderReserve::Off);
    EXPECT_EQ(list().selectedIndex(), 1);
    EXPECT_EQ(list().scrollOffset(), 0);
}

TEST_F(ListSelectionTest, RefreshItemsLetsTheDerivedListChooseAgain)
{
    list().SetItems(UniformItems(10, 30), ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    list().journal.clear();
    list().RefreshItems();
    EXPECT_EQ(list().selectedIndex(), -1);
    EXPECT_THAT(list().journal, ElementsAre("changed -1"));
}

TEST_F(ListSelectionTest, HitTestsFindTheItemAtAnOffset)
{
    const struct {
        const char* name;
        std::vector<ListItem> items;
        // Content offset to the index expected there. Item 1 has no height, so offset 10 belongs
        // to item 2. An item ends before the first row of the next, so 34 is still item 2 and 35
        // is item 3.
        std::map<int, int> hits;
    } cases[] = {
        {.name = "empty", .items = {}, .hits = {{-1, -1}, {0, -1}, {1, -1}, {1000, -1}}},
        {.name = "mixed heights",
         .items = MakeItems({10, 0, 25, 5}),
         .hits = {{-1, -1}, {0, 0}, {9, 0}, {10, 2}, {34, 2}, {35, 3}, {39, 3}, {40, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list().SetItems(c.items, ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
        for (const auto& [offset, index] : c.hits)
            EXPECT_EQ(list().ItemAtOffset(offset), index) << "at " << offset;
    }
}

TEST_F(ListSelectionTest, ATapSelectsOnlySelectableItems)
{
    list().SetItems(GroupedItems(), ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    list().journal.clear();
    // Header 4 still gets its tap callback, with y counted from its own top, but no selection
    // callbacks follow.
    Tap(20, 4 * 30 + 5);
    EXPECT_THAT(list().journal, ElementsAre("tap 4 20,5"));
    EXPECT_EQ(list().selectedIndex(), 1);

    list().journal.clear();
    Tap(20, 6 * 30 + 29);
    EXPECT_THAT(list().journal, ElementsAre("tap 6 20,29", "changing 6 from 1", "changed 6"));
    EXPECT_EQ(list().selectedIndex(), 6);

    list().journal.clear();
    Tap(20, 280);
    EXPECT_THAT(list().journal, ElementsAre()) << "no item under the point";
}

class FakeKeys : public NavigationKeys {
public:
    std::map<Key, Event> events;

    bool AnyKeyActive() const override { return !events.empty(); }
    Event EventOf(Key key) const override
    {
        const auto found = events.find(key);
        return found == events.end() ? Event::None : found->second;
    }
};

TEST_F(ListSelectionTest, KeysMoveTheSelection)
{
    using Key = NavigationKeys::Key;
    using Event = NavigationKeys::Event;
    // The steps share one list, so each starts from the selection the one before left: 1, 2, 3,
    // then over headers 4 and 5 to 6, and with both keys pressed back over them to 3.
    const struct {
        const char* name;
        std::map<Key, Event> events;
        int selected;
    } steps[] = {
        {.name = "down", .events = {{Key::Down, Event::Press}}, .selected = 2},
        {.name = "held down", .events = {{Key::Down, Event::Hold}}, .selected = 3},
        {.name = "down over two headers", .events = {{Key::Down, Event::Press}}, .selected = 6},
        {.name = "the release moves nothing", .events = {{Key::Down, Event::Release}}, .selected = 6},
        {.name = "up comes first",
         .events = {{Key::Up, Event::Press}, {Key::Down, Event::Press}},
         .selected = 3},
        {.name = "right and action leave it", .events = {{Key::Right, Event::Press}}, .selected = 3},
        {.name = "up", .events = {{Key::Up, Event::Hold}}, .selected = 2},
        {.name = "no key", .events = {}, .selected = 2},
    };
    list().SetItems(GroupedItems(), ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    Pass();
    EXPECT_EQ(list().selectedIndex(), 1) << "no keys while the slot is empty";

    // Nothing hands the keys to the list: creating the object is enough for the next passes to
    // find it. It has to come after the pass above, which needs the slot empty.
    FakeKeys keys;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        keys.events = step.events;
        Pass();
        EXPECT_EQ(list().selectedIndex(), step.selected);
    }
}

} // namespace
