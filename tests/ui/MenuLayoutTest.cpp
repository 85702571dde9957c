/*
 * Checks the geometry of a menu bar and its popup: thickness, centring, grid order, the slide,
 * when surfaces are dropped, and landscape side mode. A test calls MakeBar, which builds the
 * items, lays out the bar and paints it once, and then compares cells and extents with sums of the
 * test skin's image sizes. TriggerCommand(10) opens the first top-level item, and the popup
 * reaches its full size only after passes of the clock, hence FinishSlide. Where a test changes
 * the screen or skin, it calls SetScreen, WriteSkin and MakeBar in that order, since each builds
 * on the one before.
 */
#include "MenuTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace menutest {
namespace {

// The skin's edge images, 3 and 2 pixels high, add nothing when there are no items: the thickness
// is 0, not 5.
TEST_F(MenuTest, ABarWithoutItemsHasNoThicknessAndNoPopup)
{
    MakeBar({});
    EXPECT_EQ(bar().GetBarHeight(), 0);
    EXPECT_EQ(bar().GetPopupExtent(), 0);
    EXPECT_EQ(bar().barThickness(), 0);
    EXPECT_EQ(bar().popupExtent(), 0);
    EXPECT_EQ(bar().barSurface().ddSurface(), nullptr);
}

TEST_F(MenuTest, TheSoftKeysStandCentredInOneRowAndTheBarTakesItsThickness)
{
    MakeBar({1, 2, 1});
    EXPECT_EQ(bar().GetBarHeight(), kBarThickness);
    // MakeBar gives the bar a height of 10; the layout grows it to 45 upwards, so the bottom edge
    // must stay on the screen's.
    EXPECT_EQ(bar().rect().bottom, kScreenHeight);
    EXPECT_EQ(bar().height(), kBarThickness);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const MenuItem::Cell& cell = Top(i).cell();
        // Three cells of 100 in a width of 480 leave 180, so the row starts at 90 and the cells
        // stand at 90, 190 and 290.
        EXPECT_EQ(cell.x, 90 + int(i) * kBarCellWidth);
        EXPECT_EQ(cell.y, kBarTopHeight);
        EXPECT_EQ(cell.width, kBarCellWidth);
        EXPECT_EQ(cell.height, kBarCellHeight);
    }
}

TEST_F(MenuTest, ThePopupGridHasAtMostFourItemsInItsFirstRowWhichLiesLowest)
{
    const struct {
        const char* name;
        int barWidth;
        int subItems;
        int rows;
        // The row of each sub-item, 0 the first (lowest).
        std::vector<int> rowOf;
    } cases[] = {
        {.name = "three", .barWidth = 480, .subItems = 3, .rows = 1, .rowOf = {0, 0, 0}},
        {.name = "four fill the first row", .barWidth = 480, .subItems = 4, .rows = 1, .rowOf = {0, 0, 0, 0}},
        {.name = "the fifth starts a second row though it would fit",
         .barWidth = 800,
         .subItems = 5,
         .rows = 2,
         .rowOf = {0, 0, 0, 0, 1}},
        {.name = "a narrow bar has two columns",
         .barWidth = 300,
         .subItems = 3,
         .rows = 2,
         .rowOf = {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetScreen(c.barWidth, kScreenHeight);
        WriteSkin({});
        MakeBar({2, 1});
        MenuItems& subs = Top(0).subItems();
        // Replaces the three sub-items that MakeBar adds, so the new ones need their owner set
        // again before the menu opens.
        MenuBar::ClearItems(subs);
        for (int i = 0; i < c.subItems; ++i)
            MenuBar::AddItem(subs, Item(100 + i, MenuKind::Command, kNoMenuId));
        MenuBar::SetOwner(&bar(), subs);
        bar().TriggerCommand(10);
        FinishSlide();

        const int extent = kPopupMargins + c.rows * kPopupCellHeight;
        EXPECT_EQ(bar().GetPopupExtent(), extent);
        EXPECT_EQ(bar().popupExtent(), extent);
        EXPECT_EQ(bar().height(), kBarThickness + extent);
        int firstRowWidth = 0;
        for (int i = 0; i < c.subItems; ++i)
            if (c.rowOf[size_t(i)] == 0)
                firstRowWidth += kPopupCellWidth;
        // Only the first row is centred; later rows start at the same margin. On the 300 wide bar
        // two cells take 240, so the margin is 30 and the third item stands at x 30, not centred
        // by itself.
        const int margin = (c.barWidth - firstRowWidth) / 2;
        int at = 0;
        for (int i = 0; i < c.subItems; ++i) {
            SCOPED_TRACE(i);
            if (i > 0 && c.rowOf[size_t(i)] != c.rowOf[size_t(i) - 1])
                at = 0;
            const MenuItem::Cell& cell = subs[size_t(i)]->cell();
            // Rows count upwards while y counts downwards: with two rows the first lies at 4 + 50
            // = 54 and the fifth item's row at 4.
            EXPECT_EQ(cell.y, kPopupTopHeight + (c.rows - 1 - c.rowOf[size_t(i)]) * kPopupCellHeight);
            EXPECT_EQ(cell.x, margin + at);
            at += kPopupCellWidth;
        }
    }
}

TEST_F(MenuTest, ThePopupSlidesOutOver200MsBeforeTheControlGrows)
{
    MakeBar({2, 1});
    bar().TriggerCommand(10);
    const int extent = kPopupMargins + kPopupCellHeight;
    ASSERT_EQ(bar().popupExtent(), extent);
    ASSERT_TRUE(bar().isSliding());
    std::vector<int> offsets;
    // The limit of 50 passes ends the loop if the slide never finishes; the size check below then
    // fails.
    while (bar().isSliding() && offsets.size() < 50) {
        Pass();
        EXPECT_EQ(bar().height(), bar().isSliding() ? kBarThickness : kBarThickness + extent);
        // In the pass that ends the slide the full extent stands in for the offset, so the list
        // ends at 60.
        offsets.push_back(bar().isSliding() ? bar().slideOffset() : extent);
    }
    ASSERT_EQ(offsets.size(), 20u) << "full size at 200 ms";
    // Passes are 10 ms, so index 4 is the state after 50 ms: 30 of 60 pixels.
    EXPECT_EQ(offsets[4], extent / 2) << "half way at a quarter of the time";
    for (size_t i = 1; i < offsets.size(); ++i)
        EXPECT_GT(offsets[i], offsets[i - 1]) << i;
    EXPECT_GT(offsets[1] - offsets[0], offsets[19] - offsets[18]) << "fast at first, slower at the end";
}

TEST_F(MenuTest, PressesWaitForTheSlideToEnd)
{
    MakeBar({2, 1});
    bar().TriggerCommand(10);
    // Drops what opening the menu wrote, so that an entry found below can only come from the
    // press.
    bar().journal.clear();
    Down(OnTop(1));
    EXPECT_FALSE(Top(1).Has(MenuState::Pressed));
    Up(OnTop(1));
    // Press, release and these two passes take 40 ms, well inside the 200 ms slide.
    Passes(2);
    EXPECT_TRUE(bar().journal.empty());
}

TEST_F(MenuTest, ClosingTheMenuShrinksTheControlToTheBar)
{
    MakeBar({2, 1});
    bar().TriggerCommand(10);
    FinishSlide();
    ASSERT_GT(bar().height(), kBarThickness);
    // Triggering the open item again closes it. No pass runs before the checks, so the control
    // must shrink at once, without a slide back.
    bar().TriggerCommand(10);
    EXPECT_EQ(bar().popupExtent(), 0);
    EXPECT_EQ(bar().height(), kBarThickness);
    EXPECT_EQ(bar().rect().bottom, kScreenHeight);
}

TEST_F(MenuTest, StateChangesCostOneRelayoutAndKeepTheSurfaces)
{
    MakeBar({1, 1, 1});
    ASSERT_NE(bar().barSurface().ddSurface(), nullptr);
    ASSERT_FALSE(bar().needsRedraw());
    // The number of pending dirty regions serves as the measure of a relayout: it grows with the
    // first change and must stay put for the next two.
    const size_t before = DirtyRegion::Pending().size();
    Top(0).SetFlags(MenuState::Checked);
    EXPECT_TRUE(bar().needsRedraw());
    const size_t afterFirst = DirtyRegion::Pending().size();
    EXPECT_GT(afterFirst, before);
    Top(0).SetFlags(MenuState::Disabled);
    Top(0).ClearFlags(MenuState::Checked);
    EXPECT_EQ(DirtyRegion::Pending().size(), afterFirst) << "no further relayout before the paint";
    EXPECT_NE(bar().barSurface().ddSurface(), nullptr) << "a state change keeps the surface";
    Paint();
    EXPECT_FALSE(bar().needsRedraw());
    EXPECT_FALSE(Top(0).isDirty());

    Top(1).SetFlags(MenuState::Checked);
    EXPECT_GT(DirtyRegion::Pending().size(), 0u) << "the next change after a paint lays out again";

    bar().UpdateLayout(MenuBar::Layout::Force);
    EXPECT_EQ(bar().barSurface().ddSurface(), nullptr) << "a forced layout drops the surface";
    // Painting here separates the two cases, so that the missing surface below is due to the new
    // length and not left from the forced layout.
    Paint();
    bar().Resize(400, bar().height());
    EXPECT_EQ(bar().barSurface().ddSurface(), nullptr) << "so does a new length";
    EXPECT_EQ(bar().barLength(), 400);
}

TEST_F(MenuTest, ASkinWithoutTheCellImageGivesNoPopupAndLaysOutNoItems)
{
    const struct {
        const char* name;
        std::set<uint32_t> missing;
        bool barItemsLaidOut;
    } cases[] = {
        {.name = "no popup cell", .missing = {kPopupCell}, .barItemsLaidOut = true},
        {.name = "no cells at all", .missing = {kPopupCell, kBarCell}, .barItemsLaidOut = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSkin(c.missing);
        MakeBar({2, 1});
        bar().TriggerCommand(10);
        // The item still counts as open, although its popup has no extent.
        EXPECT_TRUE(Top(0).Has(MenuState::Open));
        EXPECT_EQ(bar().GetPopupExtent(), 0);
        EXPECT_EQ(bar().popupExtent(), 0);
        // 250 ms, longer than a slide, so a popup that came late would be noticed.
        Passes(25);
        EXPECT_EQ(bar().popupSurface().ddSurface(), nullptr);
        for (const auto& sub : Top(0).subItems())
            EXPECT_EQ(sub->cell().width, 0);
        EXPECT_EQ(Top(1).cell().width != 0, c.barItemsLaidOut);
    }
}

TEST_F(MenuTest, InLandscapeSideModeTheBarStandsAtTheLeftAndItsPopupToItsRight)
{
    SetScreen(kScreenHeight, kScreenWidth);
    WriteSkin({});
    MakeBar({2, 1}, MenuBar::Side::LandscapeLeft);
    ASSERT_TRUE(bar().IsLandscapeSide());
    const int thickness = 3 + kBarCellWidth + 2;
    EXPECT_EQ(bar().rect().left, 0);
    EXPECT_EQ(bar().width(), thickness);
    EXPECT_EQ(bar().height(), kScreenWidth);
    EXPECT_EQ(bar().barLength(), kScreenWidth);
    // The items run down the bar, centred.
    const int along = 2 * 20;
    EXPECT_EQ(Top(0).cell().y, (kScreenWidth - along) / 2);
    EXPECT_EQ(Top(1).cell().y, (kScreenWidth - along) / 2 + 20);
    EXPECT_EQ(Top(0).cell().x, 3);

    bar().TriggerCommand(10);
    FinishSlide();
    // One cell wide plus the side edges, 130 in all: the three sub-items share a single column.
    const int extent = 4 + 6 + kPopupCellWidth;
    EXPECT_EQ(bar().popupExtent(), extent);
    EXPECT_EQ(bar().rect().left, 0);
    EXPECT_EQ(bar().width(), thickness + extent);
    EXPECT_EQ(ScreenAt(thickness + extent / 2, 2), TestSkinPixel565(kPopupSideMiddle));
    // The left edge image is 4 pixels wide, so one pixel into the popup still shows it.
    EXPECT_EQ(ScreenAt(thickness + 1, 2), TestSkinPixel565(kPopupLeft));

    Tap(OnSub(*Top(0).subItems()[1]));
    // The last entry is the command; the bare number means that no state flag, such as pressed,
    // was set when it ran.
    EXPECT_EQ(bar().TakeJournal().back(), "101");
}

TEST_F(MenuTest, ThePortraitBarIgnoresTheSideFlag)
{
    // The screen is 480 x 800 here, so the side flag has no effect and the bar spans the full
    // width at the bottom.
    MakeBar({1}, MenuBar::Side::LandscapeLeft);
    EXPECT_FALSE(bar().IsLandscapeSide());
    EXPECT_EQ(bar().height(), kBarThickness);
    EXPECT_EQ(bar().width(), kScreenWidth);
}

} // namespace
} // namespace menutest
