/*
 * Checks what a list draws through its page buffers against the same items painted straight onto a
 * surface, and counts how often items are painted. A test sets the items, moves the offset and
 * calls Draw, then compares pixel lines with Reference() or reads the paints the list has
 * recorded. Those records add up over Draw calls, so they are cleared before a new step is
 * counted. The last two tests cover lists of no height or one pixel, and the arithmetic of a
 * fling's overshoot.
 */
#include "ListTest.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

namespace {

class ListDrawTest : public ListTest {
protected:
    // A few hundred items of mixed heights, some taller than the list.
    static std::vector<ListItem> MixedItems()
    {
        // The seed is fixed so that each run gets the same heights and a failing offset can be
        // repeated.
        std::mt19937 random(32);
        std::vector<int> heights;
        // Items 5, 102, 199 and 296 are 420 high, more than a 300-pixel page, so a single item has
        // to carry on from one buffer into the next. The others are 0 to 69 high, so items without
        // height can occur too.
        for (int i = 0; i < 300; ++i)
            heights.push_back(i % 97 == 5 ? 420 : int(random() % 70));
        return MakeItems(heights);
    }

    // What the list should look like at its offset: every item and
    // background painted straight onto a surface of the list's size.
    std::unique_ptr<Surface> Reference()
    {
        const int height = list().height();
        const int offset = list().scrollOffset();
        // The fill differs from the 0 the target starts with, so a pixel that neither way has
        // painted does not pass as equal at the first offset.
        auto reference = MakeSurface(list().width(), height, 0x1234);
        if (offset < 0)
            list().PaintItem(*reference, 0, -1, -offset);
        for (int i = 0; i < list().itemCount(); ++i) {
            const ListItem& item = *list().GetItem(i);
            // Both comparisons are strict: an item that ends exactly at the offset, or starts
            // exactly at the lower edge, shows no row. One cut off at the top gets a negative y.
            if (item.top + item.height > offset && item.top < offset + height)
                list().PaintItem(*reference, item.top - offset, i, item.height);
        }
        const int end = list().contentHeight() - offset;
        // The item count as index stands for the background past the last item. At offset max +
        // 150 the content ends at row 150, and the remaining 150 rows are background.
        if (end < height)
            list().PaintItem(*reference, end, list().itemCount(), height - end);
        return reference;
    }
};

TEST_F(ListDrawTest, ThePageBuffersShowWhatPaintingTheItemsDirectlyShows)
{
    list().SetItems(MixedItems(), ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    const int max = list().contentHeight() - list().height();
    // The target is larger than the list and drawn to at 20,30, so a mix-up of list and target
    // coordinates shows up as a mismatch.
    auto target = MakeSurface(260, 400, 0);
    // These offsets sit on and next to the page borders at multiples of 300, and up to half a
    // height past either end.
    std::vector<int> offsets = {0, 1, 149, 150, 299, 300, 301, 599, 600, max, max + 150, -150, -1, -149};
    std::mt19937 random(7);
    for (int i = 0; i < 60; ++i)
        offsets.push_back(int(random() % uint32_t(max + 300)) - 150);
    // Back again over the same pages, with buffers already painted.
    for (int i = 0; i < 20; ++i)
        offsets.push_back(offsets[size_t(i)]);
    for (const int wanted : offsets) {
        SCOPED_TRACE(testing::Message() << "offset " << wanted);
        list().SetScrollOffset(wanted, ListControl::Overscroll::Allowed);
        // A clamped offset would make the comparison pass for a position that was never asked for.
        ASSERT_EQ(list().scrollOffset(), wanted);
        list().Draw(*target, 20, 30);
        const auto reference = Reference();
        for (int y = 0; y < list().height(); ++y) {
            const std::vector<uint16_t> expected = Line(*reference, y);
            const std::vector<uint16_t> line = Line(*target, 30 + y);
            ASSERT_EQ(std::vector<uint16_t>(line.begin() + 20, line.begin() + 20 + list().width()), expected)
                << "row " << y;
        }
    }
}

TEST_F(ListDrawTest, AnItemIsPaintedOnceIntoEachBufferUntilItIsInvalidated)
{
    list().SetItems(UniformItems(100, 40), ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    auto target = MakeSurface(200, 300);
    // Pages 0 and 1 stay the pages in the buffers.
    for (const int offset : {0, 10, 100, 200, 299, 0, 150}) {
        list().SetScrollOffset(offset, ListControl::Overscroll::Denied);
        list().Draw(*target, 0, 0);
    }
    // The surface is part of the key because item 7, at 280 to 320, crosses the page border and is
    // rightly painted once into each buffer.
    std::map<std::pair<const Surface*, int>, int> counts;
    for (const PaintRecord& paint : list().paints)
        ++counts[{paint.surface, paint.index}];
    for (const auto& [key, count] : counts)
        EXPECT_EQ(count, 1) << "item " << key.second;
    EXPECT_EQ(counts.size(), 16u) << "items 0 to 7 in the first page and 7 to 14 in the second";

    list().paints.clear();
    list().InvalidateItem(8);
    list().Draw(*target, 0, 0);
    ASSERT_EQ(list().paints.size(), 1u);
    EXPECT_EQ(list().paints[0].index, 8);
    // Item 8 starts at 320, which is row 20 of the second page; y is relative to the buffer, not
    // to the list or the target.
    EXPECT_EQ(list().paints[0].y, 8 * 40 - 300);

    list().paints.clear();
    list().InvalidateItem(-1);
    list().Draw(*target, 0, 0);
    // Rows 150 to 299 hold items 3 to 7 and rows 300 to 449 items 7 to 11, five each. Invalidated
    // items out of view are not painted yet.
    EXPECT_EQ(list().paints.size(), 10u) << "what shows at 150, across both pages";
}

TEST_F(ListDrawTest, AnEmptyListPaintsItsBackgroundOnce)
{
    list().SetItems({}, ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    auto target = MakeSurface(200, 300);
    list().Draw(*target, 0, 0);
    list().Draw(*target, 0, 0);
    ASSERT_EQ(list().paints.size(), 1u);
    // With no items, index 0 equals the item count, so this is the background past the end,
    // filling the whole height.
    EXPECT_EQ(list().paints[0].index, 0);
    EXPECT_EQ(list().paints[0].height, 300);
}

TEST_F(ListDrawTest, AListWithoutHeightDrawsNothingAndAOnePixelListComesToRest)
{
    list().SetItems(UniformItems(100, 40), ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    list().Resize(200, 0);
    auto target = MakeSurface(200, 300, 0x5555);
    list().Draw(*target, 0, 0);
    EXPECT_TRUE(list().paints.empty());
    EXPECT_EQ(At(*target, 0, 0), 0x5555);
    // Nothing is compared here: the passes only have to run through on a list without height.
    Passes(5);

    list().Resize(200, 1);
    list().SetScrollOffset(300, ListControl::Overscroll::Denied);
    // A fast pull downwards flings the list against its top.
    Down(50, 0);
    for (int y = 20; y <= 100; y += 20)
        MoveTo(50, y);
    Up(50, 100);
    EXPECT_TRUE(list().IsMoving());
    EXPECT_LT(SettleWithin(1000), 1000);
    EXPECT_EQ(list().scrollOffset(), 0);
}

TEST_F(ListDrawTest, TheOvershootOfAFlingFitsItsTimeAndHalfTheHeight)
{
    // Time and distance are first divided by 16, then halved together until both fit. "Too long"
    // starts at 1000 ms and 20 pixels and needs one halving; "too far" starts at 100 and 600 and
    // needs two to get down to 150.
    const struct {
        const char* name;
        uint32_t remainingMs;
        int remainingDistance;
        int height;
        ListControl::Overshoot overshoot;
    } cases[] = {
        {.name = "a sixteenth",
         .remainingMs = 1600,
         .remainingDistance = 800,
         .height = 300,
         .overshoot = {100, 50}},
        {.name = "too long",
         .remainingMs = 16000,
         .remainingDistance = 320,
         .height = 300,
         .overshoot = {500, 10}},
        {.name = "too far",
         .remainingMs = 1600,
         .remainingDistance = 9600,
         .height = 300,
         .overshoot = {25, 150}},
        {.name = "upwards",
         .remainingMs = 1600,
         .remainingDistance = -9600,
         .height = 300,
         .overshoot = {25, -150}},
        // -1 halves to -1: the halving stops there instead of going on.
        {.name = "one pixel high, upwards",
         .remainingMs = 1600,
         .remainingDistance = -800,
         .height = 1,
         .overshoot = {1, -1}},
        {.name = "no height",
         .remainingMs = 16000,
         .remainingDistance = -800,
         .height = 0,
         .overshoot = {15, -1}},
        {.name = "one pixel high, downwards",
         .remainingMs = 1600,
         .remainingDistance = 800,
         .height = 1,
         .overshoot = {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Negative distances round downwards: -50 goes through -25, -13, -7, -4 and -2 to -1, six
        // halvings that take 100 ms to 1. Rounding towards zero would give other durations.
        const ListControl::Overshoot overshoot =
            ListControl::OvershootOf(c.remainingMs, c.remainingDistance, c.height);
        EXPECT_EQ(overshoot.duration, c.overshoot.duration);
        EXPECT_EQ(overshoot.distance, c.overshoot.distance);
    }
}

} // namespace
