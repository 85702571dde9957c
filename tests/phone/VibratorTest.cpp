/*
 * Runs the two vibration thread procedures on the device's clock and compares the recorded
 * switching with the expected pulses. The test moves the clock only after the thread has begun its
 * next wait, and checks the thread's priority at that moment and after its end.
 */
#include "phone/PhoneControl.h"
#include "platform/device/Clock.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/nled/VibratorTimeline.h"
#include "support/BoundedWait.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

using VibratorTest = DeviceTest;

} // namespace

TEST_F(VibratorTest, ThePulsesRunOnTheClockAtARaisedPriorityThatIsRestored)
{
    struct Case {
        const char* name;
        LPTHREAD_START_ROUTINE procedure;
        std::vector<uint64_t> waits;
        std::vector<VibratorStep> timeline;
    };
    // Each timeline opens with an entry for off at 0. The later times are sums of the waits: 35,
    // 35 + 240 = 275 and 275 + 35 = 310.
    const Case cases[] = {
        {.name = "once",
         .procedure = PhoneControl::VibrateOnceProc,
         .waits = {40},
         .timeline = {{0, false}, {0, true}, {40, false}}},
        {.name = "twice",
         .procedure = PhoneControl::VibrateTwiceProc,
         .waits = {35, 240, 35},
         .timeline = {{0, false}, {0, true}, {35, false}, {275, true}, {310, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ClearVibratorTimeline(device().stateFolder()));
        const uint64_t start = device().clock().Ticks();
        // Created suspended so that its priority is lowered and the waits are counted before the
        // procedure runs.
        const HANDLE thread = CreateThread(nullptr, 0, c.procedure, nullptr, CREATE_SUSPENDED, nullptr);
        ASSERT_NE(thread, HANDLE(0));
        ASSERT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL));
        const uint64_t waitsBefore = device().clock().WaitsStarted();
        ResumeThread(thread);
        for (size_t wait = 0; wait < c.waits.size(); ++wait) {
            // Counts waits started, not threads waiting, so the wait just finished cannot be taken
            // for the next one.
            ASSERT_TRUE(device().clock().AwaitWaitsStarted(waitsBefore + wait + 1));
            EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);
            AdvanceClock(c.waits[wait]);
        }
        ASSERT_EQ(AwaitObject(thread), WAIT_OBJECT_0);
        EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_BELOW_NORMAL);
        CloseHandle(thread);
        std::vector<VibratorStep> expected = c.timeline;
        // The table counts from 0, the recording from the clock's present time.
        for (VibratorStep& step : expected)
            step.ms += start;
        EXPECT_EQ(ReadVibratorTimeline(device().stateFolder()), expected);
    }
}
