/*
 * Runs TimerScheduler with recording clients on an emulated clock and message queue. Starting a
 * timer reports its platform id to the client; once the clock has moved, a WM_TIMER message is
 * dispatched and ends in the client's OnTimer. The tests step in at different points of that path,
 * such as between taking a message and dispatching it, to pin when a tick still counts.
 */
#include "app/TimerScheduler.h"
#include "app/TimerClient.h"
#include "platform/windows/message.h"
#include "support/DeviceTest.h"

#include <gmock/gmock.h>

#include <functional>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

namespace {

// Keeps the ticks and platform ids in order of arrival. The onTimer hook runs after the tick is
// stored, so a hook that kills the timer still leaves that tick on record.
class RecordingClient : public TimerClient {
public:
    void OnTimer(UINT firstDelay, UINT logicalId) override
    {
        ticks.emplace_back(firstDelay, logicalId);
        if (onTimer)
            onTimer();
    }
    void OnTimerStarted(UINT logicalId, UINT_PTR platformId) override
    {
        // The base version still runs, so the override adds recording without replacing the
        // client's own bookkeeping.
        TimerClient::OnTimerStarted(logicalId, platformId);
        platformIds.push_back(platformId);
    }

    std::vector<std::pair<UINT, UINT>> ticks;
    std::vector<UINT_PTR> platformIds;
    std::function<void()> onTimer;
};

class TimerSchedulerTest : public DeviceTest {
protected:
    // Lets one tick period pass and runs the UI thread's message loop dry.
    void Tick()
    {
        // The clock has to move before the queue is read, or no timer would be due.
        AdvanceClock(TimerScheduler::kTickPeriod);
        MSG message;
        while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
};

} // namespace

TEST_F(TimerSchedulerTest, TickTimerRunsFromStartUntilKilled)
{
    RecordingClient client;
    EXPECT_FALSE(client.IsTimerRunning());

    ASSERT_TRUE(TimerScheduler::StartTickTimer(client));
    EXPECT_TRUE(client.IsTimerRunning());
    ASSERT_EQ(client.platformIds.size(), 1u);
    EXPECT_NE(client.platformIds[0], 0u);
    Tick();
    Tick();
    // Both ticks carry the first delay of 10 and the logical id 1000; the second does not report a
    // later or summed delay.
    EXPECT_THAT(client.ticks, ElementsAre(Pair(10u, 1000u), Pair(10u, 1000u)));

    TimerScheduler::Kill(client, TimerScheduler::kTickTimerId);
    EXPECT_FALSE(client.IsTimerRunning());
    Tick();
    EXPECT_EQ(client.ticks.size(), 2u);
}

TEST_F(TimerSchedulerTest, KillOfATimerTheClientDoesNotRunChangesNothing)
{
    RecordingClient client;
    RecordingClient other;
    ASSERT_TRUE(TimerScheduler::StartTickTimer(client));

    // One call has the right client with an unknown id, the other a known id with the wrong
    // client. Kill has to match both, or the running timer would stop.
    TimerScheduler::Kill(client, 1234);
    TimerScheduler::Kill(other, TimerScheduler::kTickTimerId);

    EXPECT_TRUE(client.IsTimerRunning());
    EXPECT_FALSE(other.IsTimerRunning());
    Tick();
    EXPECT_EQ(client.ticks.size(), 1u);
    EXPECT_THAT(other.ticks, IsEmpty());
    TimerScheduler::Kill(client, TimerScheduler::kTickTimerId);
}

TEST_F(TimerSchedulerTest, TickTakenFromTheQueueBeforeItsTimerWasKilledIsDropped)
{
    RecordingClient client;
    ASSERT_TRUE(TimerScheduler::StartTickTimer(client));
    AdvanceClock(TimerScheduler::kTickPeriod);
    MSG message;
    // Removing the message here puts it out of reach of any queue clean-up in Kill. The dispatch
    // itself must then notice that the timer is gone.
    ASSERT_TRUE(PeekMessageW(&message, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(message.wParam, client.platformIds.at(0));

    TimerScheduler::Kill(client, TimerScheduler::kTickTimerId);
    DispatchMessageW(&message);

    EXPECT_THAT(client.ticks, IsEmpty());
}

TEST_F(TimerSchedulerTest, EachClientGetsOnlyItsOwnTicks)
{
    RecordingClient first;
    RecordingClient second;
    ASSERT_TRUE(TimerScheduler::StartTickTimer(first));
    ASSERT_TRUE(TimerScheduler::StartTickTimer(second));
    // Both clients use the same logical id, so the platform id is what tells their timers apart.
    EXPECT_NE(first.platformIds.at(0), second.platformIds.at(0));
    Tick();
    EXPECT_EQ(first.ticks.size(), 1u);
    EXPECT_EQ(second.ticks.size(), 1u);

    TimerScheduler::Kill(first, TimerScheduler::kTickTimerId);
    Tick();
    EXPECT_EQ(first.ticks.size(), 1u);
    EXPECT_EQ(second.ticks.size(), 2u);
    EXPECT_TRUE(second.IsTimerRunning());
    TimerScheduler::Kill(second, TimerScheduler::kTickTimerId);
}

TEST_F(TimerSchedulerTest, ClientMayKillItsTimerWhileTold)
{
    RecordingClient client;
    ASSERT_TRUE(TimerScheduler::StartTickTimer(client));
    // Kill now runs inside OnTimer, while the tick is still being delivered. The second Tick shows
    // that the timer is not armed again afterwards.
    client.onTimer = [&] { TimerScheduler::Kill(client, TimerScheduler::kTickTimerId); };

    Tick();
    Tick();

    EXPECT_EQ(client.ticks.size(), 1u);
    EXPECT_FALSE(client.IsTimerRunning());
}
