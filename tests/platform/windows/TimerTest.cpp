/*
 * Pins down when timers tick, in what order, and what stops them, using a device clock that moves
 * only when a test advances it. The usual course is to set timers, advance the clock by exact
 * milliseconds and collect the ticks with DueTimers. Taking a tick out is what starts the timer's
 * next period, so the moment of collecting matters as much as the moment a timer was set.
 */
#include "WindowTest.h"

#include "platform/device/Clock.h"

#include <algorithm>

namespace {

class TimerTest : public WindowTest {
protected:
    // The WM_TIMER ids waiting now, each taken out.
    static std::vector<UINT_PTR> DueTimers()
    {
        // The loop ends because a timer whose tick was taken isn't due again until the clock
        // moves.
        std::vector<UINT_PTR> ids;
        MSG message{};
        while (PeekMessageW(&message, 0, WM_TIMER, WM_TIMER, PM_REMOVE))
            ids.push_back(message.wParam);
        return ids;
    }

    // Static because a timer procedure is a plain function without access to the fixture. It
    // outlives each test, so tests that use it clear it first.
    static inline std::vector<std::pair<UINT_PTR, DWORD>> calls_;
    static void Callback(HWND, UINT message, UINT_PTR id, DWORD time)
    {
        EXPECT_EQ(message, WM_TIMER);
        calls_.emplace_back(id, time);
    }
};

using Ids = std::vector<UINT_PTR>;

} // namespace

TEST_F(TimerTest, ATimerTicksOncePerPeriodAndNeverPilesUp)
{
    const HWND window = NewWindow();
    ASSERT_EQ(SetTimer(window, 7, 100, nullptr), 7u);
    EXPECT_EQ(DueTimers(), Ids{});
    AdvanceClock(99);
    EXPECT_EQ(DueTimers(), Ids{});
    AdvanceClock(1);
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(message.lParam, 0);
    EXPECT_EQ(DueTimers(), Ids{});

    // The first tick was taken at 100, so at 1100 a single tick is waiting. Taking it makes the
    // next one due at 1200: nothing at 1199, a tick at 1200.
    AdvanceClock(1000);
    EXPECT_EQ(DueTimers(), Ids{7}) << "ten periods behind, one tick";
    AdvanceClock(99);
    EXPECT_EQ(DueTimers(), Ids{}) << "the next one is a period after the tick was taken";
    AdvanceClock(1);
    EXPECT_EQ(DueTimers(), Ids{7});
}

TEST_F(TimerTest, PeekingWithoutRemovingLeavesTheTickDue)
{
    const HWND window = NewWindow();
    SetTimer(window, 1, 10, nullptr);
    AdvanceClock(10);
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(DueTimers(), Ids{1});
}

TEST_F(TimerTest, SettingATimerAgainRestartsIt)
{
    const HWND window = NewWindow();
    SetTimer(window, 7, 100, nullptr);
    AdvanceClock(50);
    // Set again at 50, the timer is due at 150 rather than 100, so the check at 100 finds nothing.
    SetTimer(window, 7, 100, nullptr);
    AdvanceClock(50);
    EXPECT_EQ(DueTimers(), Ids{});
    AdvanceClock(50);
    EXPECT_EQ(DueTimers(), Ids{7});
}

TEST_F(TimerTest, KillingATimerDropsTheTickItHadWaiting)
{
    const HWND window = NewWindow();
    SetTimer(window, 1, 10, nullptr);
    SetTimer(window, 2, 20, nullptr);
    // Both timers are due by now, at 10 and 20. Killing the first also withdraws its waiting tick,
    // and killing it again fails because it no longer exists.
    AdvanceClock(25);
    EXPECT_TRUE(KillTimer(window, 1));
    EXPECT_EQ(DueTimers(), Ids{2});
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(KillTimer(window, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(TimerTest, TheEarliestDueTimerComesFirst)
{
    const HWND window = NewWindow();
    SetTimer(window, 1, 30, nullptr);
    SetTimer(window, 2, 10, nullptr);
    SetTimer(window, 3, 0, nullptr);
    AdvanceClock(1);
    EXPECT_EQ(DueTimers(), Ids{3}) << "an elapse of 0 is 1 ms";
    // Timer 3 ticked at 1 and is due again at 2, which puts it ahead of timer 2 at 10 and timer 1
    // at 30.
    AdvanceClock(29);
    EXPECT_EQ(DueTimers(), (Ids{3, 2, 1})) << "due at 2, 10 and 30";
}

TEST_F(TimerTest, DestroyingAWindowKillsItsTimers)
{
    const HWND window = NewWindow();
    SetTimer(window, 1, 10, nullptr);
    AdvanceClock(10);
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(DueTimers(), Ids{});
}

TEST_F(TimerTest, ThreadTimersGetFreshIdsAndTheirProcedureFromDispatch)
{
    calls_.clear();
    const UINT_PTR first = SetTimer(0, 0, 50, Callback);
    const UINT_PTR second = SetTimer(0, 999, 70, Callback);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, 999u) << "an id that names no thread timer is not used";
    EXPECT_NE(first, second);
    // Setting it again changes its elapse from 50 to 60, so at 60 it is due while the second
    // timer, at 70, is not.
    EXPECT_EQ(SetTimer(0, first, 60, Callback), first) << "an existing thread timer is set again";

    AdvanceClock(60);
    MSG message{};
    ASSERT_TRUE(GetMessageW(&message, 0, 0, 0));
    EXPECT_EQ(message.hwnd, 0u);
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.wParam, first);
    // The message has no window; lParam carries the procedure, and DispatchMessageW calls it from
    // there with the clock's reading, 60, as the time.
    EXPECT_EQ(message.lParam, reinterpret_cast<LPARAM>(&Callback));
    EXPECT_EQ(DispatchMessageW(&message), 0);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].first, first);
    EXPECT_EQ(calls_[0].second, 60u);

    EXPECT_TRUE(KillTimer(0, second));
    EXPECT_TRUE(KillTimer(0, first));
    AdvanceClock(100);
    EXPECT_FALSE(PeekMessageW(&message, 0, 0, 0, PM_REMOVE));
}

TEST_F(TimerTest, AWindowTimerWithAProcedureCallsItInsteadOfTheWindow)
{
    calls_.clear();
    const HWND window = NewWindow();
    EXPECT_EQ(SetTimer(window, 4, 10, Callback), 4u);
    AdvanceClock(10);
    // Forgets the messages of the window's creation, so the empty list shows that the tick went to
    // the procedure and not to the window.
    ForgetMessages();
    PumpWaiting();
    ExpectMessages({});
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].first, 4u);
}

TEST_F(TimerTest, GetMessageWaitsOnTheDeviceClockForTheNextTick)
{
    MSG message{};
    BoundedThread waiter([&] {
        // Created on the waiting thread, because a timer can be set only by the thread that owns
        // the window.
        const HWND window = NewWindow();
        SetTimer(window, 5, 100, nullptr);
        GetMessageW(&message, 0, 0, 0);
    });
    // Makes sure the timer is set and GetMessageW is waiting before the clock moves; otherwise the
    // 100 ms would be counted from a later reading.
    ASSERT_TRUE(device().clock().AwaitWaiters(1));
    AdvanceClock(99);
    ASSERT_TRUE(device().clock().AwaitWaiters(1)) << "still waiting";
    AdvanceClock(1);
    waiter.Join();
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.wParam, 5u);
}

TEST_F(TimerTest, TimersOfAnotherThreadsWindowCannotBeSetOrKilled)
{
    WindowThread other;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetTimer(other.window(), 1, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(KillTimer(other.window(), 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(TimerTest, ThreadTimerIdsStayClearOfTheSmallWindowTimerIdsAndAreToldApartFromThem)
{
    const HWND window = NewWindow();
    for (const UINT_PTR id : {UINT_PTR(5), UINT_PTR(8), UINT_PTR(9)})
        ASSERT_EQ(SetTimer(window, id, 1000, nullptr), id);
    std::vector<UINT_PTR> threadIds;
    for (int i = 0; i < 3; ++i) {
        // Asks for 5, 6 and 7. None names a thread timer, and 5 belonging to a window timer makes
        // no difference, so each call gives a fresh id.
        const UINT_PTR id = SetTimer(0, UINT_PTR(5 + i), 10, nullptr);
        EXPECT_GE(id, 0x7F00u) << "an id a window timer of the program could have";
        EXPECT_EQ(std::ranges::count(threadIds, id), 0);
        threadIds.push_back(id);
    }

    AdvanceClock(10);
    MSG message{};
    std::vector<UINT_PTR> due;
    while (PeekMessageW(&message, 0, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        EXPECT_EQ(message.hwnd, 0u);
        due.push_back(message.wParam);
    }
    // All three are due at 10 and come out in the order they were set; the window's timers wait
    // until 1000.
    EXPECT_EQ(due, threadIds);

    EXPECT_TRUE(KillTimer(0, threadIds[1]));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(KillTimer(0, threadIds[1]));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(KillTimer(0, 5)) << "a window timer's id names no thread timer";
    AdvanceClock(990);
    due.clear();
    // Adding 0x10000 to the ids of thread timers keeps them apart from window timer ids in the one
    // list.
    while (PeekMessageW(&message, 0, WM_TIMER, WM_TIMER, PM_REMOVE))
        due.push_back(message.hwnd ? message.wParam : 0x10000 + message.wParam);
    EXPECT_EQ(std::ranges::count(due, 0x10000 + threadIds[1]), 0) << "a killed thread timer";
    EXPECT_EQ(std::ranges::count(due, UINT_PTR(5)), 1);
    EXPECT_TRUE(KillTimer(window, 5)) << "killing the thread timers left the window's alone";
}
