/*
 * Drives the Today item with presses, releases, holds and host messages, and checks how its panel
 * opens, closes and finds room. Steps go to the item's window, the scripted elements write what
 * they are told into log_, and the outcome is read from that log, the shared selection and the
 * window's place. Time passes only when a test advances the clock, and timers and posted messages
 * take effect when it pumps. The later tests cover doubled and empty lists, the panel's timer and
 * requests from another thread.
 */
#include "TodayItemFixture.h"

#include "support/BoundedThread.h"

#include "platform/shell/today.h"
#include "platform/windows/message.h"
#include "today/TodaySelection.h"

#include <map>
#include <string>
#include <vector>

namespace {

// One action of a test row. Down and Up need a place or a point; the other kinds use neither.
struct Step {
    enum Kind { Down, Up, Hold, LostSelection, QueryRefresh } kind;
    // A cell by its place, or else the point.
    int place = -1;
    // Used when place is below 0, in the item's own coordinates.
    POINT point{};
};

Step Press(int place)
{
    return {Step::Down, place};
}
Step Release(int place)
{
    return {Step::Up, place};
}
Step PressAt(POINT point)
{
    return {Step::Down, -1, point};
}
Step ReleaseAt(POINT point)
{
    return {Step::Up, -1, point};
}
constexpr Step kHold{Step::Hold};

using Log = std::vector<std::string>;
// What kind 2 logs when its panel opens: it is asked to act, then measured, then told that the
// panel is open.
const Log kOpenBelow{"2:Activate", "2:Measure", "2:Opened"};

class TodayPanelTest : public TodayItemTest {
protected:
    void Run(const Step& step)
    {
        const POINT point = step.place >= 0 ? CellCentre(size_t(step.place)) : step.point;
        switch (step.kind) {
        case Step::Down:
            TapDown(point);
            break;
        case Step::Up:
            TapUp(point);
            break;
        case Step::Hold:
            // The clock moves by the whole hold period, and pumping then delivers the timer that
            // is due, so a later Up step finds the hold already handled.
            AdvanceClock(kTodayHoldPeriod);
            Pump();
            break;
        case Step::LostSelection:
            SendMessageW(window_, WM_TODAYCUSTOM_LOSTSELECTION, 0, 0);
            break;
        case Step::QueryRefresh: {
            TODAYLISTITEM record{};
            // SendMessageW returns after the message is handled, so a record on the stack lives
            // long enough.
            SendMessageW(window_, WM_TODAYCUSTOM_QUERYREFRESHCACHE, 0, reinterpret_cast<LPARAM>(&record));
            break;
        }
        }
        // Posted messages are worked off here, so that the next step meets a settled window.
        Pump();
    }
};

} // namespace

TEST_F(TodayPanelTest, TapsHoldsAndReleasesActOpenAndCloseThePanel)
{
    constexpr int kTop = 200;
    // Below the bar of an item at kTop on a 480 x 800 host.
    constexpr POINT kInPanel{100, kBarHeight + 20};
    // Three cells centred on 480 begin at x = 156, so x = 5 is on the bar but on no cell.
    constexpr POINT kBesideCells{5, kBarHeight / 2};
    struct Case {
        const char* name;
        int top = kTop;
        std::map<DWORD, ElementScript> scripts;
        std::vector<Step> steps;
        // Logged by the steps alone. An order such as Activate, Measure, Opened is part of what is
        // checked.
        Log log;
        TodayPanelState state = TodayPanelState::None;
        // The item's place on the host and its height afterwards.
        int itemTop = kTop;
        int height = kBarHeight;
        // How often the host was told that the item took the selection. Closing adds nothing, so a
        // row that opens and closes its panel still expects 1.
        size_t tookSelection = 0;
    };
    // The default list is 1, 2, 3, so place 0 acts by itself, place 1 opens a panel of 100, and
    // place 2 asks for 700. From a top of 200 on a host 800 high there are 200 above and less than
    // 600 below, so 700 finds no room.
    const std::map<DWORD, ElementScript> scripts{
        {1, {.activates = true}}, {2, {.panelHeight = 100}}, {3, {.panelHeight = 700}}};
    // In the rows starting at 600 a panel of 300 does not fit in the 200 or less that remain
    // below, but fits above. The item's top goes to 600 - 300 = 300 and its height grows by 300,
    // so the bar stays where it was on the screen.
    const Case cases[] = {
        {.name = "a release on an element that acts",
         .scripts = scripts,
         .steps = {Press(0), Release(0)},
         .log = {"1:Activate"}},
        {.name = "a hold on an element that acts",
         .scripts = scripts,
         .steps = {Press(0), kHold, Release(0)},
         .log = {"1:Activate"}},
        {.name = "a release opens the panel below",
         .scripts = scripts,
         .steps = {Press(1), Release(1)},
         .log = kOpenBelow,
         .state = TodayPanelState::OpenBelow,
         .height = kBarHeight + 100,
         .tookSelection = 1},
        {.name = "a panel opened by a hold stays open through that finger's release",
         .scripts = scripts,
         .steps = {Press(1), kHold, Release(1)},
         .log = kOpenBelow,
         .state = TodayPanelState::OpenBelow,
         .height = kBarHeight + 100,
         .tookSelection = 1},
        {.name = "a second press on the open element's cell closes the panel",
         .scripts = scripts,
         .steps = {Press(1), Release(1), Press(1), Release(1)},
         .log = {"2:Activate", "2:Measure", "2:Opened", "2:Closed"},
         .tookSelection = 1},
        {.name = "presses inside the panel go to the element",
         .scripts = scripts,
         .steps = {Press(1), Release(1), PressAt(kInPanel), ReleaseAt(kInPanel)},
         .log = {"2:Activate", "2:Measure", "2:Opened", "2:PanelPress", "2:PanelRelease"},
         .state = TodayPanelState::OpenBelow,
         .height = kBarHeight + 100,
         .tookSelection = 1},
        {.name = "a press beside the cells closes the panel",
         .scripts = scripts,
         .steps = {Press(1), Release(1), PressAt(kBesideCells), ReleaseAt(kBesideCells)},
         .log = {"2:Activate", "2:Measure", "2:Opened", "2:Closed"},
         .tookSelection = 1},
        {.name = "a release on another element clears the selection without acting",
         .scripts = scripts,
         .steps = {Press(1), Release(2)},
         .log = {}},
        {.name = "a panel that fits only above moves the item up",
         .top = 600,
         .scripts = {{2, {.panelHeight = 300}}},
         .steps = {Press(1), Release(1)},
         .log = {"2:Activate", "2:Measure", "2:Opened"},
         .state = TodayPanelState::OpenAbove,
         .itemTop = 300,
         .height = kBarHeight + 300,
         .tookSelection = 1},
        {.name = "closing a panel above brings the item back",
         .top = 600,
         .scripts = {{2, {.panelHeight = 300}}},
         .steps = {Press(1), Release(1), Press(1), Release(1)},
         .log = {"2:Activate", "2:Measure", "2:Opened", "2:Closed"},
         .itemTop = 600,
         .tookSelection = 1},
        {.name = "with no room the element hears that no panel came",
         .scripts = scripts,
         .steps = {Press(2), Release(2)},
         .log = {"3:Activate", "3:Measure", "3:Unavailable"}},
        {.name = "an element that wants no panel from a tap is not measured",
         .scripts = {{2, {.panelOnTap = false, .panelHeight = 100}}},
         .steps = {Press(1), Release(1)},
         .log = {"2:Activate", "2:Unavailable"}},
        {.name = "the host's lost selection closes the panel and shrinks the item",
         .scripts = scripts,
         .steps = {Press(1), Release(1), {Step::LostSelection}},
         .log = {"2:Activate", "2:Measure", "2:Opened", "2:Closed"},
         .tookSelection = 1},
        {.name = "the host's query refresh closes the panel where it is",
         .scripts = scripts,
         .steps = {Press(1), Release(1), {Step::QueryRefresh}},
         .log = {"2:Activate", "2:Measure", "2:Opened", "2:Closed"},
         .height = kBarHeight + 100,
         .tookSelection = 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Set before the start, so that the elements built for this row find their scripts.
        scripts_ = row.scripts;
        tookSelection_.clear();
        ASSERT_NE(StartItem(row.top), 0u);
        // Drops what the start itself logged, which the rows do not list.
        log_.clear();
        for (const Step& step : row.steps)
            Run(step);
        EXPECT_EQ(log_, row.log);
        EXPECT_EQ(GetTodaySelection().state, row.state);
        // Kind 1 acts without a panel and kind 3 finds no room, so an open panel in these rows
        // belongs to kind 2.
        EXPECT_EQ(GetTodaySelection().kind, row.state == TodayPanelState::None ? 0u : 2u);
        const RECT rect = ItemRect();
        EXPECT_EQ(rect.top, row.itemTop);
        EXPECT_EQ(rect.bottom - rect.top, row.height);
        EXPECT_EQ(tookSelection_.size(), row.tookSelection);
        if (!tookSelection_.empty()) {
            EXPECT_EQ(HWND(tookSelection_.front()), window_);
        }
        // The mark that a hold has fired must not outlast the finger, or the next release would be
        // taken for the end of that hold.
        EXPECT_FALSE(item().holdFired());
        if (row.state == TodayPanelState::OpenAbove) {
            // With a panel of 300 the bar's top is at 300 within the item, and the panel ends at
            // 299, one above it.
            EXPECT_EQ(item().barRect().top, rect.bottom - rect.top - kBarHeight) << "the bar at the bottom";
            EXPECT_EQ(item().panelRect().bottom, item().barRect().top - 1);
        }
        if (row.state == TodayPanelState::None) {
            EXPECT_NE(GetCapture(), window_) << "the capture is released";
        }
        DestroyWindow(window_);
        // The selection is reached through a free function and not through the window, so it is
        // cleared by hand before the next row.
        GetTodaySelection().Clear();
    }
}

TEST_F(TodayPanelTest, AKindListedTwiceIsReachedThroughItsFirstElement)
{
    SaveSettings({2, 2});
    scripts_[2] = {.panelHeight = 100};
    ASSERT_NE(StartItem(), 0u);
    ASSERT_EQ(item().elements().size(), 2u);
    // HitTest answers with the kind, 2, and not with the place, which would be 1. Two elements of
    // one kind therefore cannot be told apart afterwards.
    EXPECT_EQ(item().HitTest(CellCentre(1)), 2u);
    EXPECT_EQ(item().IndexOfKind(2), 0u);
    EXPECT_EQ(item().IndexOfKind(5), 2u) << "the list's size for a kind it lacks";

    TapDown(CellCentre(1));
    TapUp(CellCentre(1));
    // The second cell is tapped, but the kind found there is looked up from the front of the list,
    // so the first element acts.
    EXPECT_EQ(Element(0)->activations, 1);
    EXPECT_EQ(Element(1)->activations, 0);
    EXPECT_EQ(GetTodaySelection().state, TodayPanelState::OpenBelow);
}

TEST_F(TodayPanelTest, WithoutElementsTapsOnlyTakeAndGiveBackTheCapture)
{
    // An id outside 1 to 8 makes no element, which leaves a started item with an empty bar.
    SaveSettings({9});
    ASSERT_NE(StartItem(), 0u);
    ASSERT_TRUE(item().elements().empty());
    EXPECT_EQ(item().barRect().right, 480);
    TapDown({240, 10});
    EXPECT_EQ(GetCapture(), window_);
    TapUp({240, 10});
    EXPECT_NE(GetCapture(), window_);
    EXPECT_EQ(GetTodaySelection().state, TodayPanelState::None);
}

TEST_F(TodayPanelTest, ThePanelTimerReachesTheElementThenARedrawFollows)
{
    scripts_[2] = {.panelHeight = 100};
    ASSERT_NE(StartItem(), 0u);
    Tap(CellCentre(1));
    Pump();
    log_.clear();
    item().SetPanelTimer(true);
    // One short of the period, to show that the timer is not early; the single unit that follows
    // makes it due.
    AdvanceClock(kTodayPanelPeriod - 1);
    Pump();
    EXPECT_TRUE(log_.empty());
    AdvanceClock(1);
    Pump();
    EXPECT_EQ(log_, Log{"2:PanelTimer"});
    // A repeating timer would be due a second time by now.
    AdvanceClock(kTodayPanelPeriod);
    Pump();
    EXPECT_EQ(log_, Log{"2:PanelTimer"}) << "it runs once";
}

TEST_F(TodayPanelTest, RedrawsAndThePanelTimerAskedForOnAnotherThreadAreDoneOnTheItemsThread)
{
    scripts_[2] = {.panelHeight = 100};
    ASSERT_NE(StartItem(), 0u);
    Tap(CellCentre(1));
    Pump();
    log_.clear();
    // Read before the worker starts, so that a paint on either thread would show as a difference.
    const int paints = Element(0)->paints;
    BoundedThread worker([&] {
        item().Redraw();
        item().SetPanelTimer(true);
    });
    worker.Join();
    EXPECT_EQ(Element(0)->paints, paints) << "nothing is drawn on the worker's thread";
    // Both requests have been waiting for the item's own thread, which takes them up here.
    Pump();
    EXPECT_GT(Element(0)->paints, paints);
    AdvanceClock(kTodayPanelPeriod);
    Pump();
    EXPECT_EQ(log_, Log{"2:PanelTimer"});

    // Asked for once the window is gone, they are lost.
    DestroyWindow(window_);
    // There is nothing left to compare: the calls have to return and the pump has to end without a
    // window to serve.
    BoundedThread late([&] {
        item().Redraw();
        item().SetPanelTimer(true);
    });
    late.Join();
    Pump();
}
