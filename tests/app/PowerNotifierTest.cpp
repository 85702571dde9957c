#include "app/PowerNotifier.h"
#include "app/PowerListener.h"
#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/device/DeviceControl.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/msgqueue.h"
#include "platform/kernel/sync.h"
#include "platform/power/power.h"
#include "support/BoundedWait.h"
#include "support/DeviceTest.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

constexpr DWORD kOn = POWER_STATE_ON;
constexpr DWORD kIdle = POWER_STATE_IDLE;
constexpr DWORD kSuspend = POWER_STATE_SUSPEND;

// Records what it is told on the watcher thread. The test thread waits for
// the calls in real time, with a bound, so that a broken notifier fails the
// test instead of hanging it.
class PowerRecorder : public PowerListener {
public:
    void OnPowerChange(int on) override
    {
        std::lock_guard held(mutex_);
        calls_.push_back(on);
        changed_.notify_all();
    }

    std::vector<int> WaitForCalls(size_t count)
    {
        std::unique_lock held(mutex_);
        changed_.wait_for(held, std::chrono::seconds(10), [&] { return calls_.size() >= count; });
        return calls_;
    }

    std::vector<int> calls()
    {
        std::lock_guard held(mutex_);
        return calls_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> calls_;
};

class PowerNotifierTest : public DeviceTest {
protected:
    void TearDown() override
    {
        PowerNotifier::Terminate();
        DeviceTest::TearDown();
    }

    static void Push(DWORD flags)
    {
        EXPECT_EQ(platform::control::PushPowerTransition(flags, flags & kOn ? u"on" : u"suspend"), 1u);
    }

    // The watcher is blocked on the clock, so it has read everything queued
    // before it last woke.
    bool WatcherWaits() { return device().clock().AwaitWaiters(1); }
};

} // namespace

TEST_F(PowerNotifierTest, EachChangeOfPowerIsReportedOnce)
{
    struct Record {
        DWORD message;
        DWORD flags;
    };
    const struct {
        const char* name;
        std::vector<Record> records;
        std::vector<int> expected;
    } cases[] = {
        {.name = "on twice in a row",
         .records = {{PBT_TRANSITION, kOn}, {PBT_TRANSITION, kOn}},
         .expected = {1}},
        {.name = "off before any on", .records = {{PBT_TRANSITION, kSuspend}}, .expected = {}},
        {.name = "on, off and on again",
         .records = {{PBT_TRANSITION, kOn}, {PBT_TRANSITION, kSuspend}, {PBT_TRANSITION, kOn}},
         .expected = {1, 0, 1}},
        {.name = "every state without the on bit is off",
         .records = {{PBT_TRANSITION, kOn}, {PBT_TRANSITION, kIdle}, {PBT_TRANSITION, kSuspend}},
         .expected = {1, 0}},
        {.name = "on together with other bits", .records = {{PBT_TRANSITION, kOn | kIdle}}, .expected = {1}},
        {.name = "other notifications are ignored",
         .records = {{PBT_RESUME, kOn}, {PBT_POWERSTATUSCHANGE, kOn}, {PBT_TRANSITION, kOn}},
         .expected = {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PowerRecorder listener;
        ASSERT_TRUE(PowerNotifier::Init());
        // The power manager sends transitions only; a writing end of the
        // test's own stands in for it for the other notifications.
        MSGQUEUEOPTIONS options{kMsgQueueOptionsSize, 0, 0, 8208, FALSE};
        const HANDLE writer = CreateMsgQueue(u"PN_MsgQ", &options);
        ASSERT_NE(writer, 0u);
        for (const Record& record : c.records) {
            if (record.message == PBT_TRANSITION) {
                Push(record.flags);
                continue;
            }
            POWER_BROADCAST broadcast{record.message, record.flags, 0, {0}};
            EXPECT_TRUE(WriteMsgQueue(writer, &broadcast, sizeof(broadcast), 0, 0));
        }
        EXPECT_THAT(listener.calls(), IsEmpty()) << "nothing is read before Start";

        PowerNotifier::Start(0);
        ASSERT_TRUE(WatcherWaits());
        EXPECT_THAT(listener.calls(), ElementsAreArray(c.expected));

        CloseMsgQueue(writer);
        PowerNotifier::Terminate();
    }
}

TEST_F(PowerNotifierTest, WatcherEndsAfterAQuietPeriodAndTheNextStartReadsWhatCameMeanwhile)
{
    PowerRecorder listener;
    ASSERT_TRUE(PowerNotifier::Init());
    PowerNotifier::Start(5000);
    const HANDLE first = PowerNotifier::Watcher();
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(WatcherWaits());

    AdvanceClock(299);
    Push(kOn);
    EXPECT_THAT(listener.WaitForCalls(1), ElementsAre(1));

    // The message started a new quiet period.
    ASSERT_TRUE(WatcherWaits());
    AdvanceClock(300);
    ASSERT_EQ(AwaitObject(first), WAIT_OBJECT_0) << "the watcher ends";

    Push(kSuspend);
    EXPECT_THAT(listener.calls(), ElementsAre(1)) << "no watcher runs";
    PowerNotifier::Start(5000);
    EXPECT_NE(PowerNotifier::Watcher(), first);
    EXPECT_THAT(listener.WaitForCalls(2), ElementsAre(1, 0));
}

TEST_F(PowerNotifierTest, StartWhileAWatcherRunsGivesItAFreshQuietPeriod)
{
    PowerRecorder listener;
    ASSERT_TRUE(PowerNotifier::Init());
    PowerNotifier::Start(0);
    const HANDLE watcher = PowerNotifier::Watcher();
    ASSERT_TRUE(WatcherWaits());

    AdvanceClock(200);
    PowerNotifier::Start(0);
    EXPECT_EQ(PowerNotifier::Watcher(), watcher) << "no second watcher";
    AdvanceClock(100);
    Push(kOn);
    EXPECT_THAT(listener.WaitForCalls(1), ElementsAre(1)) << "the watcher outlived its first quiet period";
    EXPECT_EQ(WaitForSingleObject(watcher, 0), WAIT_TIMEOUT);

    ASSERT_TRUE(WatcherWaits());
    AdvanceClock(300);
    EXPECT_EQ(AwaitObject(watcher), WAIT_OBJECT_0) << "the watcher ends";
}

TEST_F(PowerNotifierTest, StartWithoutInitMakesAWatcherThatEndsAtOnce)
{
    PowerNotifier::Start(0);
    const HANDLE inert = PowerNotifier::Watcher();
    ASSERT_NE(inert, 0u);
    EXPECT_EQ(AwaitObject(inert), WAIT_OBJECT_0) << "the watcher ends";

    PowerRecorder listener;
    ASSERT_TRUE(PowerNotifier::Init());
    Push(kOn);
    PowerNotifier::Start(0);
    EXPECT_THAT(listener.WaitForCalls(1), ElementsAre(1));
}

// A watcher busy telling a listener when Terminate comes: Terminate must wait
// for it, and what the watcher reads after that reaches no listener, so the
// listener can be destroyed as soon as Terminate returns.
TEST_F(PowerNotifierTest, TerminateWaitsForABusyWatcherAndTellsNoListenerAfterwards)
{
    class BlockingListener : public PowerListener {
    public:
        void OnPowerChange(int on) override
        {
            calls.push_back(on);
            SetEvent(entered);
            WaitForSingleObject(release, INFINITE);
            returned = true;
        }
        std::vector<int> calls;
        const HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::atomic<bool> returned = false;
    };
    auto listener = std::make_unique<BlockingListener>();
    const HANDLE entered = listener->entered;
    const HANDLE release = listener->release;
    ASSERT_TRUE(PowerNotifier::Init());
    PowerNotifier::Start(0);
    Push(kOn);
    ASSERT_EQ(AwaitObject(entered), WAIT_OBJECT_0) << "the listener is told";
    Push(kSuspend);

    // Lets the listener go once both the watcher and the UI thread in
    // Terminate are waiting.
    std::atomic<bool> bothWaited = false;
    std::thread releaser([&] {
        bothWaited = device().clock().AwaitWaiters(2);
        SetEvent(release);
    });
    PowerNotifier::Terminate();
    EXPECT_TRUE(listener->returned) << "Terminate returned while the watcher was still telling";
    EXPECT_THAT(listener->calls, ElementsAre(1));
    EXPECT_EQ(PowerNotifier::Watcher(), 0u);
    listener.reset();
    releaser.join();
    EXPECT_TRUE(bothWaited);
    CloseHandle(entered);
    CloseHandle(release);
}

TEST_F(PowerNotifierTest, TerminateEndsAWaitingWatcherAndInitStartsAfresh)
{
    ASSERT_TRUE(PowerNotifier::Init());
    PowerNotifier::Start(0);
    ASSERT_TRUE(WatcherWaits());

    PowerNotifier::Terminate();
    EXPECT_EQ(PowerNotifier::Watcher(), 0u);
    EXPECT_EQ(platform::control::PushPowerTransition(kOn, u"on"), 0u) << "the notifications were stopped";

    PowerRecorder listener;
    ASSERT_TRUE(PowerNotifier::Init());
    PowerNotifier::Start(0);
    ASSERT_TRUE(WatcherWaits());
    Push(kOn);
    EXPECT_THAT(listener.WaitForCalls(1), ElementsAre(1));
}

// A program that fails in its loop ends without Terminate; the next device of
// the process (the next test's) must not find that device's watcher and
// handles, which point into a device that is gone.
TEST_F(PowerNotifierTest, ANewDeviceStartsWithoutTheWatcherOfTheLastOne)
{
    ASSERT_TRUE(PowerNotifier::Init());
    PowerNotifier::Start(0);
    ASSERT_TRUE(WatcherWaits());

    RestartDevice();
    EXPECT_EQ(PowerNotifier::Watcher(), 0u);

    PowerRecorder listener;
    ASSERT_TRUE(PowerNotifier::Init());
    PowerNotifier::Start(0);
    ASSERT_TRUE(WatcherWaits());
    Push(kOn);
    EXPECT_THAT(listener.WaitForCalls(1), ElementsAre(1));
}
