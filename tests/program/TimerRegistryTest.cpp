/*
 * Checks the frame's record of its timers, which maps an id to a window and a period. CreateTimer
 * with an id makes a timer of the frame's window; with id 0 it makes a thread timer, whose id the
 * system picks and whose window is zero. The caller keeps the id in a slot that DestroyTimer
 * clears. Run lets time pass, so ticks and the timers' own endings can be followed to the
 * millisecond.
 */
#include "FrameTest.h"

namespace {

using TimerRegistryTest = FrameTest;

constexpr UINT_PTR kScreenTimerId = 7;

FrameWindow::TimerRecord Recorded(UINT_PTR id)
{
    // Filled with values no timer has, so a lookup that reports success without filling the record
    // is noticed.
    FrameWindow::TimerRecord record{.window = HWND(0xdead), .period = 0xdeadbeef};
    EXPECT_TRUE(FrameWindow::FindTimer(id, record)) << "timer " << id;
    return record;
}

bool Known(UINT_PTR id)
{
    FrameWindow::TimerRecord record;
    return FrameWindow::FindTimer(id, record);
}

TEST_F(TimerRegistryTest, WindowAndThreadTimersAreRecordedAndDestroyedBySlot)
{
    MakeFrame();
    UINT_PTR windowTimer = frame().CreateTimer(300, kScreenTimerId);
    ASSERT_EQ(windowTimer, kScreenTimerId);
    EXPECT_EQ(Recorded(windowTimer).window, frame().window());
    EXPECT_EQ(Recorded(windowTimer).period, 300u);

    UINT_PTR threadTimer = frame().CreateTimer(500, 0);
    ASSERT_NE(threadTimer, 0u);
    // FindTimer looks up by id alone, so a thread timer sharing an id with a window timer would
    // hide one of the two.
    EXPECT_NE(threadTimer, kScreenTimerId);
    EXPECT_NE(threadTimer, FrameWindow::kProcessingTimerId);
    EXPECT_EQ(Recorded(threadTimer).window, HWND(0));
    EXPECT_EQ(Recorded(threadTimer).period, 500u);

    frame().DestroyTimer(windowTimer);
    frame().DestroyTimer(threadTimer);
    // DestroyTimer takes the slot by reference and zeroes it, so a stale id can't be destroyed a
    // second time.
    EXPECT_EQ(windowTimer, 0u);
    EXPECT_EQ(threadTimer, 0u);
    EXPECT_FALSE(Known(kScreenTimerId));
    SetLastError(0xdeadbeef);
    // Proves that the system's timer is gone too and not just the entry in the record.
    EXPECT_FALSE(KillTimer(frame().window(), kScreenTimerId)) << "already killed";
    EXPECT_EQ(LogText().find("T a d!"), std::string::npos);
}

TEST_F(TimerRegistryTest, AThreadTimerReachesTheFrameThroughItsProcedure)
{
    MakeFrame();
    frame().SetConcealingTimer(true);
    const UINT_PTR concealing = frame().concealingTimer();
    ASSERT_NE(concealing, 0u);
    // Starting anew here would push the tick back each time the timer is asked for.
    frame().SetConcealingTimer(true);
    EXPECT_EQ(frame().concealingTimer(), concealing) << "a running timer is kept";

    // One millisecond short of the period nothing may happen; the next millisecond brings the
    // tick.
    Run(FrameWindow::kConcealingPeriodMs - 1);
    EXPECT_EQ(frame().concealingTimer(), concealing);
    Run(1);
    EXPECT_EQ(frame().concealingTimer(), 0u) << "one tick, then gone";
    EXPECT_FALSE(Known(concealing));
}

TEST_F(TimerRegistryTest, AnUnknownIdIsLoggedAndItsSlotStillCleared)
{
    MakeFrame();
    // An id that no CreateTimer call returned.
    UINT_PTR slot = 4321;
    frame().DestroyTimer(slot);
    EXPECT_EQ(slot, 0u);
    EXPECT_NE(LogText().find("T a d!"), std::string::npos);

    UINT_PTR empty = 0;
    frame().DestroyTimer(empty);
    // First and last occurrence being the same means the text is logged once, so destroying the
    // empty slot added nothing.
    EXPECT_EQ(LogText().find("T a d!"), LogText().rfind("T a d!")) << "an empty slot is no timer";
}

TEST_F(TimerRegistryTest, AnotherWindowThanTheTimersIsLoggedAndTheEntryStillGoes)
{
    MakeFrame();
    const HWND other = CreateWindowExW(0, u"Desktop", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    UINT_PTR slot = frame().CreateTimer(300, kScreenTimerId);
    frame().DestroyTimer(slot, other);
    EXPECT_EQ(slot, 0u);
    // The 7 is kScreenTimerId.
    EXPECT_NE(LogText().find("TID=7 w i w"), std::string::npos);
    EXPECT_FALSE(Known(kScreenTimerId));
    DestroyWindow(other);
}

TEST_F(TimerRegistryTest, WindowTimersMoveToTheNewWindowWithTheirIdsAndPeriods)
{
    MakeFrame();
    UINT_PTR screenTimer = frame().CreateTimer(300, kScreenTimerId);
    frame().SetTurnOffTimer(true);
    ASSERT_EQ(frame().turnOffTimer(), FrameWindow::kTurnOffTimerId);
    frame().SetConcealingTimer(true);
    const UINT_PTR threadTimer = frame().concealingTimer();
    const HWND old = frame().window();

    // Destroying the window takes its timers out of the record, yet their ids and periods are
    // remembered for the next Create.
    ASSERT_TRUE(frame().Destroy(old));
    EXPECT_EQ(frame().window(), HWND(0));
    EXPECT_FALSE(IsWindow(old));
    EXPECT_FALSE(Known(kScreenTimerId));
    EXPECT_FALSE(Known(FrameWindow::kTurnOffTimerId));
    EXPECT_EQ(Recorded(threadTimer).period, FrameWindow::kConcealingPeriodMs) << "thread timers stay";

    ASSERT_TRUE(frame().Create(kClassName, u"Tolvar"));
    const HWND made = frame().window();
    ASSERT_NE(made, old);
    EXPECT_EQ(Recorded(kScreenTimerId).window, made);
    EXPECT_EQ(Recorded(kScreenTimerId).period, 300u);
    EXPECT_EQ(Recorded(FrameWindow::kTurnOffTimerId).window, made);
    EXPECT_EQ(Recorded(FrameWindow::kTurnOffTimerId).period, 500u);
    EXPECT_EQ(Recorded(threadTimer).window, HWND(0));

    // The moved timer ticks on the new window and the frame still knows it:
    // the turn-off wait gives up after 10 s.
    EXPECT_EQ(frame().turnOffTimer(), FrameWindow::kTurnOffTimerId);
    // At 500 ms a tick, the 20th falls at 10 000 ms; one millisecond more makes sure it has been
    // handled.
    Run(10001);
    EXPECT_EQ(frame().turnOffTimer(), 0u);
    EXPECT_FALSE(Known(FrameWindow::kTurnOffTimerId));
    // The slot still holds 7 and is still right, because the move kept the id.
    frame().DestroyTimer(screenTimer);
}

TEST_F(TimerRegistryTest, NoWindowTimerIsMadeWhileTheWindowIsGone)
{
    MakeFrame();
    ASSERT_TRUE(frame().Destroy(frame().window()));
    const size_t timers = FrameWindow::TimerCount();
    // What an activation change during the destruction asks for.
    frame().OnActivate(false);
    // SetTimer without a window ignores the id given and makes a thread timer under another one,
    // so the frame has to refuse instead of passing the call on.
    EXPECT_EQ(frame().CreateTimer(300, kScreenTimerId), 0u);
    EXPECT_EQ(frame().processingTimer(), 0u);
    EXPECT_EQ(FrameWindow::TimerCount(), timers);
    EXPECT_FALSE(Known(kScreenTimerId));
    EXPECT_NE(frame().CreateTimer(300, 0), 0u) << "thread timers need no window";
}

TEST_F(TimerRegistryTest, TheRetryTimerGivesUpAfterElevenTicksThenAfterFour)
{
    MakeFrame();
    // The timer gives up on the tick after the counter has reached the limit: with 10 the tenth
    // tick leaves it running and the eleventh ends it.
    ASSERT_EQ(FrameWindow::RetryLimit(), 10u);
    const UINT_PTR retry = frame().retryTimer();
    ASSERT_NE(retry, 0u);
    EXPECT_EQ(Recorded(retry).period, FrameWindow::kRetryPeriodMs);
    for (int tick = 1; tick <= 10; ++tick)
        Run(FrameWindow::kRetryPeriodMs);
    EXPECT_EQ(frame().retryCounter(), 10u);
    EXPECT_NE(frame().retryTimer(), 0u);
    Run(FrameWindow::kRetryPeriodMs);
    EXPECT_EQ(frame().retryTimer(), 0u);
    EXPECT_FALSE(Known(retry));
    // Giving up once lowers the limit for later rounds.
    EXPECT_EQ(FrameWindow::RetryLimit(), 3u);

    // Resets the counter but not the limit, so this round lasts three ticks and ends on the
    // fourth.
    frame().RestartRetryTimer();
    EXPECT_EQ(frame().retryCounter(), 0u);
    for (int tick = 1; tick <= 3; ++tick)
        Run(FrameWindow::kRetryPeriodMs);
    EXPECT_NE(frame().retryTimer(), 0u);
    Run(FrameWindow::kRetryPeriodMs);
    EXPECT_EQ(frame().retryTimer(), 0u);
}

} // namespace
