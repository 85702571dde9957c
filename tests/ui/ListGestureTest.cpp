/*
 * Plays finger gestures on a long list and checks the scrolling, taps, long presses and scroll bar
 * that follow. Down, MoveTo and Up feed the touch input and Pass lets time go by, so speeds and
 * delays depend on the simulated clock and on the order of these calls. Results are read from the
 * scroll offset and from the journal, which records what the list reported about its items. Tests
 * that loop over cases put offset, selection and journal back where the next case depends on them.
 */
#include "ListTest.h"

#include "ui/ScrollBar.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The list is 300 pixels high on a 480-pixel display: the threshold is 40.
class ListGestureTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        list().SetItems(UniformItems(1000, 30), ListControl::OffsetReset::Reset,
                        ListControl::HeaderReserve::Off);
        // The content is 30000 pixels high, so the offsets at rest run from 0 to 29700. The
        // journal starts empty because tests compare it as a whole.
        list().journal.clear();
    }

    // Five passes of 20 pixels upwards and a release where the finger
    // stopped: a fling of -1000 x -100 / 50 = 2000 pixels.
    void Fling()
    {
        Down(50, 250);
        for (int y = 230; y >= 150; y -= 20)
            MoveTo(50, y);
        Up(50, 150);
    }
};

TEST_F(ListGestureTest, AReleaseAfterAFastDragFlingsByTheSamplesSpeed)
{
    list().SetScrollOffset(3000, ListControl::Overscroll::Denied);
    Fling();
    // Taken after the release, since the drag itself has already moved the list; the 2000 pixels
    // of the fling count from here.
    const int base = list().scrollOffset();
    EXPECT_TRUE(list().IsMoving());
    EXPECT_TRUE(list().IsFlinging());

    Pass(ListControl::kFlingMs / 2);
    EXPECT_GT(list().scrollOffset(), base + 1000) << "the ease-out covers most of the way early";
    Pass(ListControl::kFlingMs / 2);
    EXPECT_EQ(list().scrollOffset(), base + 2000);
    EXPECT_FALSE(list().IsMoving());
    EXPECT_THAT(list().journal, IsEmpty());
}

TEST_F(ListGestureTest, APressSoonAfterAFlingOnlyStopsIt)
{
    const struct {
        const char* name;
        // From the end of the fling to the press; -1 presses during it.
        int gap;
        bool taps;
    } cases[] = {
        {.name = "during the fling", .gap = -1, .taps = false},
        {.name = "50 ms after it stopped", .gap = 50, .taps = false},
        {.name = "60 ms after it stopped", .gap = 60, .taps = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list().SetScrollOffset(3000, ListControl::Overscroll::Denied);
        Fling();
        list().journal.clear();
        // The press during the fling comes 500 ms in. Its release must neither tap an item nor let
        // the list move on.
        if (c.gap < 0) {
            Pass(500);
            Down(50, 100);
            const int stoppedAt = list().scrollOffset();
            EXPECT_FALSE(list().IsMoving()) << "the press stopped the fling";
            Up(50, 100);
            Pass();
            EXPECT_EQ(list().scrollOffset(), stoppedAt);
        } else {
            Pass(ListControl::kFlingMs);
            ASSERT_FALSE(list().IsMoving());
            // The third argument is the time from the end of the fling to the press: at 50 ms the
            // press still counts as stopping the list, at 60 ms it is a tap.
            Down(50, 100, uint32_t(c.gap));
            Up(50, 100);
            Pass();
        }
        // The item under the finger at row 100 depends on where the fling ended: at an offset of
        // 5000, 5100 / 30 would give item 170, touched at its row 0.
        const int item = (list().scrollOffset() + 100) / 30;
        if (c.taps)
            EXPECT_THAT(list().journal, ElementsAre("tap " + std::to_string(item) + " 50," +
                                                        std::to_string((list().scrollOffset() + 100) % 30),
                                                    "changing " + std::to_string(item) + " from 0",
                                                    "changed " + std::to_string(item)));
        else
            EXPECT_THAT(list().journal, IsEmpty());
        // The next case expects its change to come "from 0". The journal is cleared last, as the
        // reset of the selection may write to it.
        list().SetSelection(0, ListControl::Search::Forward, ListControl::HeaderPull::Off);
        Pass(1000);
        list().journal.clear();
    }
}

// Only the movement of the last 1000 ms in one direction can fling; a turn
// of the finger starts that window again.
TEST_F(ListGestureTest, ALateReleaseDoesNotFlingUnlessTheFingerTurned)
{
    const struct {
        const char* name;
        // Slow passes before the fast ones: dy +1 (down), then dy -1.
        int downPasses;
        int upPasses;
        bool flings;
    } cases[] = {
        {.name = "one direction for 1050 ms", .downPasses = 0, .upPasses = 100, .flings = false},
        {.name = "turned after 600 ms", .downPasses = 60, .upPasses = 40, .flings = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list().SetScrollOffset(9000, ListControl::Overscroll::Denied);
        Down(50, 150);
        int y = 150;
        // A pass takes 10 ms, so 60 passes are the 600 ms of the second case. Its upward movement
        // starts only 400 ms before the fast steps, against 1000 ms in the first case.
        for (int i = 0; i < c.downPasses; ++i)
            MoveTo(50, ++y);
        for (int i = 0; i < c.upPasses; ++i)
            MoveTo(50, --y);
        // Both cases end with the same four fast steps, so only the age of the movement decides
        // whether the list flings.
        for (int i = 0; i < 4; ++i)
            MoveTo(50, y -= 20);
        Up(50, y);
        const int released = list().scrollOffset();
        Pass(ListControl::kFlingMs);
        EXPECT_LT(SettleWithin(200), 200);
        if (c.flings)
            EXPECT_GT(list().scrollOffset(), released + 300);
        else
            EXPECT_LE(list().scrollOffset(), released + 80) << "only the drag's last steps are followed";
        EXPECT_THAT(list().journal, IsEmpty());
    }
}

TEST_F(ListGestureTest, PastAnEndTheListFollowsAtHalfPaceAndAtMostHalfAHeight)
{
    const struct {
        const char* name;
        int offset;
        // The finger's direction: +1 pulls the list down (past the top).
        int direction;
        // The offset of the end being pulled at, where the list must come to rest again. A finger
        // moving down lowers the offset, hence the minus before direction in the checks.
        int end;
    } cases[] = {
        {.name = "above the top", .offset = 0, .direction = 1, .end = 0},
        {.name = "below the end", .offset = 30000 - 300, .direction = -1, .end = 30000 - 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list().SetScrollOffset(c.offset, ListControl::Overscroll::Denied);
        Down(50, 150);
        // 41 pixels pass the threshold and are followed whole while the list
        // is still at its end, smoothed by half a pass.
        MoveTo(50, 150 + c.direction * 41);
        // Half of 41, rounded down, is followed in the first pass.
        EXPECT_EQ(list().scrollOffset(), c.end - c.direction * 20);
        // Holding the finger still lets the smoothing catch up with the full 41 pixels.
        for (int i = 0; i < 8; ++i)
            MoveTo(50, 150 + c.direction * 41);
        EXPECT_EQ(list().scrollOffset(), c.end - c.direction * 41);
        // Out of bounds now: 40 more pixels move it by 20.
        MoveTo(50, 150 + c.direction * 81);
        for (int i = 0; i < 8; ++i)
            MoveTo(50, 150 + c.direction * 81);
        // 41 from before plus half of the 40 added since.
        EXPECT_EQ(list().scrollOffset(), c.end - c.direction * 61);
        // Another 1000 pixels of finger movement would give 500 at half pace, well beyond the
        // limit of 150.
        for (int step = 1; step <= 20; ++step)
            MoveTo(50, 150 + c.direction * (81 + step * 50));
        // Held until the drag left nothing to follow.
        for (int i = 0; i < 20; ++i)
            MoveTo(50, 150 + c.direction * 1081);
        EXPECT_EQ(list().scrollOffset(), c.end - c.direction * 150) << "half the control's height";

        // No fling out of bounds: the release bounces back in 550 ms.
        Up(50, 150 + c.direction * 1081);
        const uint32_t released = GetTickTotal();
        // The 2000 ms only end the loop if the list never comes to rest; the exact time is checked
        // after it.
        while (list().IsMoving() && GetTickTotal() - released < 2000)
            Pass();
        EXPECT_EQ(GetTickTotal() - released, ListControl::kBounceMs);
        EXPECT_EQ(list().scrollOffset(), c.end);
    }
}

TEST_F(ListGestureTest, AFlingPastTheEndOvershootsAndComesBack)
{
    // The list starts 400 pixels short of its end, far less than the 2000 a fling covers.
    list().SetScrollOffset(30000 - 300 - 400, ListControl::Overscroll::Denied);
    Fling();
    int furthest = 0;
    // The clock limit keeps a list that never settles from hanging the test.
    while (list().IsMoving() && GetTickTotal() < 20000) {
        Pass();
        furthest = std::max(furthest, list().scrollOffset());
        EXPECT_LE(list().scrollOffset(), 30000 - 300 + 150);
    }
    EXPECT_GT(furthest, 30000 - 300) << "it ran past the end";
    EXPECT_EQ(list().scrollOffset(), 30000 - 300);
}

TEST_F(ListGestureTest, AHeldPressOffersTheItemALongPressAfter500Ms)
{
    const struct {
        const char* name;
        // What the list answers when the long press is offered. A taken press uses up the gesture,
        // so the release does nothing; a declined one still ends in a tap that selects the item.
        bool takePress;
        std::vector<std::string> journal;
    } cases[] = {
        {.name = "taken", .takePress = true, .journal = {"press 3 60,13"}},
        {.name = "declined",
         .takePress = false,
         .journal = {"press 3 60,13", "tap 3 60,13", "changing 3 from 0", "changed 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list().takePress = c.takePress;
        Down(60, 100);
        // A few pixels of movement stay under the threshold.
        MoveTo(60, 103, 250);
        MoveTo(60, 103, 250);
        EXPECT_THAT(list().journal, IsEmpty()) << "500 ms are not over yet";
        // Two moves of 250 ms reach exactly 500, which is not enough; one more millisecond is. The
        // journal shows row 13 of item 3, as 103 - 90 = 13: the finger's present place, not the
        // 100 where it went down.
        MoveTo(60, 103, 1);
        Up(60, 103);
        Pass();
        EXPECT_EQ(list().journal, c.journal);
        list().SetSelection(0, ListControl::Search::Forward, ListControl::HeaderPull::Off);
        list().journal.clear();
        Pass(100);
    }
}

TEST_F(ListGestureTest, ADragIsNeitherATapNorALongPress)
{
    Down(60, 100);
    // 41 pixels, just over the threshold of 40, make this a drag. Holding still for 600 ms
    // afterwards must not turn it back into a long press.
    MoveTo(60, 59);
    MoveTo(60, 59, 600);
    Up(60, 59);
    Passes(100);
    EXPECT_THAT(list().journal, IsEmpty());
    EXPECT_EQ(list().selectedIndex(), 0);
}

TEST_F(ListGestureTest, APressOutsideTheListIsNotFollowed)
{
    // Row 310 lies below the 300 rows of the list. Where the finger goes down decides, so moving
    // onto the list later scrolls nothing.
    Down(50, 310);
    MoveTo(50, 100);
    Up(50, 100);
    Passes(10);
    EXPECT_EQ(list().scrollOffset(), 0);
    EXPECT_THAT(list().journal, IsEmpty());
}

TEST_F(ListGestureTest, TheScrollBarShowsWhileTheListMovesThenHoldsAndFades)
{
    ScrollBar& bar = list().scrollBar();
    // The left edge lies one and a half bar widths in from the list's right edge at 200: a width
    // of 6, say, would give 191.
    EXPECT_EQ(bar.rect().left, 200 - bar.barWidth() * 3 / 2);
    EXPECT_EQ(bar.height(), 300);
    list().SetScrollOffset(3000, ListControl::Overscroll::Denied);
    Fling();
    EXPECT_LT(bar.level(), ScrollBar::kFullLevel) << "fading in";
    // The full level serves as a time in milliseconds here, long enough for a complete fade; the
    // fade-out below relies on the same.
    Pass(ScrollBar::kFullLevel);
    EXPECT_EQ(bar.level(), ScrollBar::kFullLevel) << "shown while the list flings";
    while (list().IsMoving())
        Pass();
    // The hold began with the last pass that found the list moving.
    Pass(ScrollBar::kHoldMs - 2 * kPassMs);
    // Two passes before the hold runs out the bar must still be at full level.
    EXPECT_TRUE(bar.IsHolding());
    EXPECT_EQ(bar.level(), ScrollBar::kFullLevel);
    // These two passes complete the hold. The fade begins with them, but the level is only checked
    // for a drop after one more pass.
    Pass(2 * kPassMs);
    EXPECT_TRUE(bar.IsFading());
    Pass();
    EXPECT_LT(bar.level(), ScrollBar::kFullLevel);
    Pass(ScrollBar::kFullLevel);
    EXPECT_EQ(bar.level(), 0);
    EXPECT_FALSE(bar.IsFading());
    EXPECT_FALSE(bar.IsHolding());
}

} // namespace
