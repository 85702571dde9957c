/*
 * Sends the item's window the messages its Today host and the main program would send, and checks
 * the answers, the paint counts, the window's size and the notes the test elements leave. Each
 * test starts from a placed item with three elements of kinds 1, 2 and 3. Elements write to one
 * shared log in the order they are called, so a test clears it just before the step it checks and
 * then compares it whole. Sent messages have run by the time the call returns; posted ones need
 * the queue pumped first.
 */
#include "TodayItemFixture.h"

#include "app/AppSettings.h"
#include "companion/TodayItemMessages.h"
#include "phone/ShellIntegration.h"
#include "platform/device/DeviceSettings.h"
#include "platform/shell/today.h"
#include "platform/windows/message.h"
#include "platform/windows/metrics.h"
#include "today/TodayItemWindow.h"
#include "today/TodaySelection.h"

#include <string>
#include <vector>

namespace {

class TodayItemWindowTest : public TodayItemTest {
protected:
    void SetUp() override
    {
        TodayItemTest::SetUp();
        // Must come before the start-up, since each element keeps its own copy of its script. Kind
        // 2 is the one given a panel height.
        scripts_[2] = {.panelHeight = 100};
        ASSERT_NE(StartItem(), 0u);
        // Drops whatever the start-up noted, so tests can compare the log exactly.
        log_.clear();
    }

    // Sums the paints of the current elements, stopping at the first place without one.
    int Paints() const
    {
        int paints = 0;
        for (size_t place = 0; Element(place); ++place)
            paints += Element(place)->paints;
        return paints;
    }
};

} // namespace

TEST_F(TodayItemWindowTest, TheHostsMessagesGetTheirAnswers)
{
    // A height of 0 counts as not yet set: the query fills in 64 and answers 1. The other record
    // keeps its 30 and gets 0.
    TODAYLISTITEM unset{};
    TODAYLISTITEM set{};
    set.cyp = 30;
    struct Case {
        const char* name;
        UINT message;
        LPARAM lParam;
        LRESULT answer;
    };
    const Case cases[] = {
        {"query refresh without a record", WM_TODAYCUSTOM_QUERYREFRESHCACHE, 0, 0},
        {"query refresh with the height at 0", WM_TODAYCUSTOM_QUERYREFRESHCACHE,
         reinterpret_cast<LPARAM>(&unset), 1},
        {"query refresh with the height set", WM_TODAYCUSTOM_QUERYREFRESHCACHE,
         reinterpret_cast<LPARAM>(&set), 0},
        {"received selection", WM_TODAYCUSTOM_RECEIVEDSELECTION, 0, 1},
        {"user navigation", WM_TODAYCUSTOM_USERNAVIGATION, 0, 0},
        {"erase", WM_ERASEBKGND, 0, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SendMessageW(window_, row.message, 0, row.lParam), row.answer);
    }
    EXPECT_EQ(unset.cyp, DWORD(kBarHeight));
    EXPECT_EQ(set.cyp, 30u) << "a height already set stays";
}

TEST_F(TodayItemWindowTest, ErasingAndPaintingAZeroSizedItemDrawNothing)
{
    const int before = Paints();
    EXPECT_EQ(SendMessageW(window_, WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(Paints(), before);

    RECT rect = ItemRect();
    MoveWindow(window_, 0, rect.top, rect.right - rect.left, 0, TRUE);
    InvalidateRect(window_, nullptr, FALSE);
    // Sent directly, because a window without area has nothing to update and UpdateWindow would
    // send no paint.
    SendMessageW(window_, WM_PAINT, 0, 0);
    EXPECT_EQ(Paints(), before);

    MoveWindow(window_, 0, rect.top, rect.right - rect.left, kBarHeight, TRUE);
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
    EXPECT_EQ(Paints(), before + 3) << "each element paints its cell";
}

TEST_F(TodayItemWindowTest, TimersTapsAndRefreshesAreIgnoredOnceTheWindowIsGone)
{
    const HWND gone = window_;
    DestroyWindow(gone);
    log_.clear();
    const POINT cell{kCellWidth / 2, kBarHeight / 2};
    const UINT messages[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_TIMER, kTodayContactsChanged,
                             WM_TODAYCUSTOM_LOSTSELECTION};
    for (const UINT message : messages) {
        SCOPED_TRACE(message);
        const WPARAM wParam = message == WM_TIMER ? kTodayHoldTimer : 0;
        // Calls the procedure itself, as SendMessageW would no longer deliver to a destroyed
        // handle.
        TodayItemWndProc(gone, message, wParam, MAKELPARAM(cell.x, cell.y));
        EXPECT_EQ(GetTodaySelection().kind, 0u);
    }
    EXPECT_TRUE(log_.empty());
}

TEST_F(TodayItemWindowTest, TheMainProgramsRefreshesReachEveryElementInListOrder)
{
    for (const UINT message : {kTodayContactsChanged, kTodayCallsSeen}) {
        SCOPED_TRACE(message);
        log_.clear();
        // As the main program posts it, to the window named in "Today".
        NotifyTodayItem(message);
        Pump();
        const std::string refresh = ":Refresh" + std::to_string(message);
        EXPECT_EQ(log_, (std::vector<std::string>{"1" + refresh, "2" + refresh, "3" + refresh}));
    }
}

TEST_F(TodayItemWindowTest,
       ReloadingTheOptionsComesBeforeTheElementsRefreshAndANewLengthIsBuiltAtTheNextLayout)
{
    SaveSettings({4, 5}, 7);
    SendMessageW(window_, kTodayReloadOptions, 0, 0);
    EXPECT_EQ(AppSettings::Instance().GetFavoritesLines(), 7u);
    const std::string refresh = ":Refresh" + std::to_string(kTodayReloadOptions);
    EXPECT_EQ(log_, (std::vector<std::string>{"1" + refresh, "2" + refresh, "3" + refresh}))
        << "the old list hears of it";

    const RECT rect = ItemRect();
    // One pixel lower at the same size: the move brings the layout that swaps the three old
    // elements for the two saved ones.
    MoveWindow(window_, 0, rect.top + 1, rect.right - rect.left, kBarHeight, TRUE);
    ASSERT_EQ(item().elements().size(), 2u);
    EXPECT_EQ(item().elements()[0]->GetKind(), 4u);
    EXPECT_EQ(item().elements()[1]->GetKind(), 5u);
}

TEST_F(TodayItemWindowTest, TheItemFollowsTheHostsClientWidth)
{
    RECT rect = ItemRect();
    // The 300 asked for is overruled by the host's width, while the height is taken as given.
    MoveWindow(window_, 0, rect.top, 300, kBarHeight, TRUE);
    rect = ItemRect();
    EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rect.bottom - rect.top, kBarHeight) << "the height it was given stays";

    // The host turns with the screen and gives the item its new width.
    device().settings().Rotate();
    MoveWindow(host_, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
    // Moved as before, at its old width.
    MoveWindow(window_, 0, rect.top + 10, 480, kBarHeight, TRUE);
    rect = ItemRect();
    EXPECT_EQ(rect.right - rect.left, 800);
    EXPECT_EQ(item().barRect().right, 800);
}

TEST_F(TodayItemWindowTest, TurningTheScreenClosesAnOpenPanel)
{
    // Place 1 holds kind 2. The bar ends at 200 + 64 = 264, so the space below takes the panel's
    // 100 and it opens there.
    Tap(CellCentre(1));
    ASSERT_EQ(GetTodaySelection().state, TodayPanelState::OpenBelow);
    log_.clear();

    device().settings().Rotate();
    MoveWindow(host_, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
    const RECT rect = ItemRect();
    // Passes on the height with the panel still open; the new width is what changes.
    MoveWindow(window_, 0, rect.top, GetSystemMetrics(SM_CXSCREEN), rect.bottom - rect.top, TRUE);
    EXPECT_EQ(GetTodaySelection().state, TodayPanelState::None);
    EXPECT_EQ(log_, std::vector<std::string>{"2:Closed"});
}
