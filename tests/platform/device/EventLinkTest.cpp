/*
 * Checks that a named event acts as one object across processes, with its state, data and lifetime
 * shared through a device service. The test process calls the event API directly, while a probe
 * program, run as a second process, carries out the commands in its argument list and prints a
 * line with a result for each. Most tests start a wait, block until the service counts it, and
 * only then signal the event or move the virtual clock. Without that middle step the signal or the
 * clock could overtake the wait. The tests reuse one event name, so handles left open would carry
 * state onward.
 */
#include "platform/base/errors.h"
#include "platform/device/remote/RemoteObjects.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <string>

namespace {

const std::string kEventProbe = TOLVAR_PROBE_DIR "/event_probe";
constexpr const char16_t* kName = u"Tolvar.Shared";
// Must spell the same name as kName. It is the narrow form passed on the probe's command line, and
// a difference would make the two processes use separate events.
const std::string kNameText = "Tolvar.Shared";

class EventLinkTest : public LinkedDeviceTest {
protected:
    void TearDown() override
    {
        // Closes what the tests left open before the base fixture shuts down. A test that closes a
        // listed handle itself has to take it off the list, or it would be closed twice.
        for (const HANDLE handle : handles_)
            CloseHandle(handle);
        LinkedDeviceTest::TearDown();
    }

    // The handle stays the fixture's.
    HANDLE Create(BOOL manualReset, BOOL initialState = FALSE, const char16_t* name = kName)
    {
        const HANDLE event = CreateEventW(nullptr, manualReset, initialState, name);
        EXPECT_NE(event, 0u);
        handles_.push_back(event);
        return event;
    }

    // Blocks until the device service counts that many waits watching the
    // named event; they have all fixed their deadlines by then.
    bool Watched(uint32_t count, const char16_t* name = kName)
    {
        return device().remoteObjects()->AwaitState(name, {.watchesAtLeast = count});
    }

    // Blocks until at most that many handles to the named event are open
    // anywhere on the device.
    bool HandlesAtMost(uint32_t count, const char16_t* name = kName)
    {
        return device().remoteObjects()->AwaitState(name, {.handlesAtMost = count});
    }

    static std::future<DWORD> WaitHere(HANDLE event, DWORD milliseconds)
    {
        // The async policy forces a separate thread. With the default policy the wait could be
        // deferred until get(), and Watched would then block on a wait that had not begun. The
        // lambda copies its arguments because it outlives this call.
        return std::async(std::launch::async, [=] { return WaitForSingleObject(event, milliseconds); });
    }

    // A wait's result. A wait still blocked after a while never would be
    // released: the clock then ends it, so that the test fails rather than
    // hangs.
    DWORD Result(std::future<DWORD>& wait)
    {
        // The ten seconds are real time, while the wait's deadline is on the virtual clock. Moving
        // that clock by kLongWait passes the deadline, so get() returns WAIT_TIMEOUT and the
        // caller's comparison fails. get() also empties the future, so call this once per wait.
        if (wait.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            AdvanceClock(kLongWait);
        return wait.get();
    }

    // Long enough for no test to reach it unless it fails.
    static constexpr DWORD kLongWait = 1000000;

    static bool Finished(const std::future<DWORD>& wait)
    {
        // A zero timeout only polls, so this neither blocks nor consumes the result.
        return wait.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    }

    std::vector<HANDLE> handles_;
};

} // namespace

TEST_F(EventLinkTest, ANamedAutoResetEventWithDataSetInOneProcessReleasesAWaiterInAnotherThatReadsTheData)
{
    const HANDLE event = Create(FALSE);
    Program waiter = Start({kEventProbe, "open", kNameText, "wait", "infinite", "getdata"});
    ASSERT_EQ(waiter.ReadLine(), "open 0");
    ASSERT_TRUE(Watched(1));

    // The data is stored before the event is set, so the released waiter is sure to read the new
    // value.
    ASSERT_TRUE(SetEventData(event, 0x5A5A1234));
    ASSERT_TRUE(SetEvent(event));
    EXPECT_EQ(waiter.ReadLine(), "wait 0");
    EXPECT_EQ(waiter.ReadLine(), "data 0x5a5a1234");
    EXPECT_EQ(waiter.Wait(), 0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "the waiter took the event";

    // Now the roles are swapped: this process waits, and the probe stores the data and sets the
    // event.
    auto here = WaitHere(event, kLongWait);
    ASSERT_TRUE(Watched(1));
    EXPECT_EQ(Run({kEventProbe, "open", kNameText, "setdata", "0x77", "set"}),
              (std::pair<int, std::string>{0, "open 0\nsetdata 1\nset 1\n"}));
    EXPECT_EQ(Result(here), WAIT_OBJECT_0);
    EXPECT_EQ(GetEventData(event), 0x77u);
}

TEST_F(EventLinkTest, AnEventReleasesTheWaitersOfEveryProcessItShould)
{
    const struct {
        const char* name;
        BOOL manualReset;
        const char* function;
        bool releasesBoth;
        // What a zero-timeout wait returns once the signal has done its work. Only a manual-reset
        // event that was set stays signalled. An auto-reset one is used up by the waiter it
        // releases, and a pulse leaves the event reset.
        DWORD afterwards;
    } cases[] = {
        {.name = "set manual",
         .manualReset = TRUE,
         .function = "set",
         .releasesBoth = true,
         .afterwards = WAIT_OBJECT_0},
        {.name = "set auto",
         .manualReset = FALSE,
         .function = "set",
         .releasesBoth = false,
         .afterwards = WAIT_TIMEOUT},
        {.name = "pulse manual",
         .manualReset = TRUE,
         .function = "pulse",
         .releasesBoth = true,
         .afterwards = WAIT_TIMEOUT},
        {.name = "pulse auto",
         .manualReset = FALSE,
         .function = "pulse",
         .releasesBoth = false,
         .afterwards = WAIT_TIMEOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HANDLE event = CreateEventW(nullptr, c.manualReset, FALSE, kName);
        auto here = WaitHere(event, kLongWait);
        // The local wait must be registered before the probe starts, because the auto-reset cases
        // expect the first waiter to be the one released.
        ASSERT_TRUE(Watched(1));
        Program there = Start({kEventProbe, "open", kNameText, "wait", "infinite"});
        ASSERT_EQ(there.ReadLine(), "open 0");
        ASSERT_TRUE(Watched(2));

        // A third process signals it.
        EXPECT_EQ(Run({kEventProbe, "open", kNameText, c.function}).second,
                  "open 0\n" + std::string(c.function) + " 1\n");
        EXPECT_EQ(Result(here), WAIT_OBJECT_0) << "the wait that came first is released";
        if (c.releasesBoth) {
            EXPECT_EQ(there.ReadLine(), "wait 0");
        } else {
            EXPECT_TRUE(Watched(1)) << "the other process still waits";
        }
        EXPECT_EQ(WaitForSingleObject(event, 0), c.afterwards);
        if (!c.releasesBoth) {
            // The first signal freed only the local wait, so a second one is needed to let the
            // probe finish. The poll after it shows that the probe used that signal up.
            ASSERT_TRUE(SetEvent(event));
            EXPECT_EQ(there.ReadLine(), "wait 0");
            EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
        }
        EXPECT_EQ(there.Wait(), 0);
        CloseHandle(event);
        // Closing the local handle is not enough while a probe still holds one. After "set
        // manual", for instance, a surviving event would still be signalled and manual-reset, and
        // the "set auto" case would open it instead of creating its own.
        ASSERT_TRUE(HandlesAtMost(0)) << "gone, so the next case makes it afresh";
    }
}

TEST_F(EventLinkTest, AWaitOnASharedEventTimesOutOnTheVirtualClock)
{
    const struct {
        const char* name;
        bool waitsHere;
        bool setBeforeDeadline;
        DWORD result;
    } cases[] = {
        {.name = "another process, nothing comes",
         .waitsHere = false,
         .setBeforeDeadline = false,
         .result = WAIT_TIMEOUT},
        {.name = "another process, set in time",
         .waitsHere = false,
         .setBeforeDeadline = true,
         .result = WAIT_OBJECT_0},
        {.name = "this process, nothing comes",
         .waitsHere = true,
         .setBeforeDeadline = false,
         .result = WAIT_TIMEOUT},
        {.name = "this process, set in time",
         .waitsHere = true,
         .setBeforeDeadline = true,
         .result = WAIT_OBJECT_0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, kName);
        std::future<DWORD> here;
        Program there;
        if (c.waitsHere) {
            here = WaitHere(event, 500);
        } else {
            there = Start({kEventProbe, "open", kNameText, "wait", "500"});
            ASSERT_EQ(there.ReadLine(), "open 0");
        }
        // The deadline must be fixed before the clock moves. A wait that began after the 499 ms
        // step would end at 999 rather than 500.
        ASSERT_TRUE(Watched(1));

        // Stops 1 ms short of the 500 ms deadline. The event is then either set in time, or the
        // last millisecond brings the timeout: 499 + 1 = 500.
        AdvanceClock(499);
        if (c.waitsHere) {
            EXPECT_FALSE(Finished(here));
        }
        if (c.setBeforeDeadline)
            ASSERT_TRUE(SetEvent(event));
        else
            AdvanceClock(1);
        if (c.waitsHere)
            EXPECT_EQ(Result(here), c.result);
        else
            EXPECT_EQ(there.ReadLine(), "wait " + std::to_string(c.result));
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "nothing is left signalled";
        CloseHandle(event);
        ASSERT_TRUE(HandlesAtMost(0));
    }
}

TEST_F(EventLinkTest, OpenEventOfAnUnknownNameFails)
{
    // A marker value, so that the check below passes only if the failing call itself sets the
    // error.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, kName), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The probe prints the error code after "open"; 2 is ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(Run({kEventProbe, "open", kNameText}).second, "open 2\n");

    Create(TRUE, FALSE, u"Tolvar.Other");
    EXPECT_EQ(Run({kEventProbe, "open", "tolvar.other"}).second, "open 2\n") << "names are case-sensitive";
    EXPECT_EQ(Run({kEventProbe, "open", "Tolvar.Other"}).second, "open 0\n");
}

TEST_F(EventLinkTest, CreateOfAnExistingNameGivesAlreadyExistsAndTheSameObject)
{
    const HANDLE event = Create(TRUE, FALSE);
    ASSERT_TRUE(SetEventData(event, 7));
    // The probe asks for an auto-reset, signalled event but gets the existing one. 183 is
    // ERROR_ALREADY_EXISTS, and the poll's 258 is WAIT_TIMEOUT, so the requested initial state was
    // ignored.
    EXPECT_EQ(Run({kEventProbe, "create", kNameText, "auto", "1", "poll", "getdata", "set"}).second,
              "create 183\npoll 258\ndata 0x7\nset 1\n")
        << "found as it is: not signalled, with its data";
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << "set by the other process";
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << "still manual reset";

    SetLastError(0xdeadbeef);
    const HANDLE again = CreateEventW(nullptr, FALSE, FALSE, kName);
    ASSERT_NE(again, 0u);
    handles_.push_back(again);
    EXPECT_NE(again, event);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Resetting through the second handle and polling through the first shows that two different
    // handle values reach one object.
    ASSERT_TRUE(ResetEvent(again));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
}

TEST_F(EventLinkTest, AnEventWhoseLastHandleClosedIsCreatedAfresh)
{
    // Here the one process holds the only handle, so its own close ends the event and its next
    // open reports 2.
    EXPECT_EQ(
        Run({kEventProbe, "create", kNameText, "manual", "1", "setdata", "9", "close", "open", kNameText})
            .second,
        "create 0\nsetdata 1\nclose 1\nopen 2\n");

    const HANDLE event = Create(TRUE, TRUE);
    ASSERT_TRUE(SetEventData(event, 9));
    Program holder = Start({kEventProbe, "open", kNameText, "close", "open", kNameText, "getdata"});
    EXPECT_EQ(holder.ReadRest(), "open 0\nclose 1\nopen 0\ndata 0x9\n") << "another handle keeps it";
    EXPECT_EQ(holder.Wait(), 0);
    ASSERT_TRUE(HandlesAtMost(1)) << "the other process's handle went with it";
    ASSERT_TRUE(CloseHandle(event));
    // The only listed handle was just closed, so TearDown must not close it again.
    handles_.clear();

    EXPECT_EQ(Run({kEventProbe, "open", kNameText}).second, "open 2\n");
    // The old event was manual-reset, signalled and held 9. An unsignalled poll and data of 0 show
    // that nothing carried over.
    EXPECT_EQ(Run({kEventProbe, "create", kNameText, "auto", "0", "poll", "getdata"}).second,
              "create 0\npoll 258\ndata 0x0\n");
}

TEST_F(EventLinkTest, AProcessThatDiesHoldingHandlesReleasesThem)
{
    const HANDLE watched = Create(FALSE);
    Program holder =
        Start({kEventProbe, "create", "Tolvar.Own", "manual", "1", "open", kNameText, "wait", "infinite"});
    ASSERT_EQ(holder.ReadLine(), "create 0");
    ASSERT_EQ(holder.ReadLine(), "open 0");
    // The probe must be inside its wait before it is killed, so that it dies with two open handles
    // and a pending wait.
    ASSERT_TRUE(Watched(1));

    kill(holder.pid(), SIGKILL);
    EXPECT_EQ(holder.Wait(), -1);
    ASSERT_TRUE(HandlesAtMost(0, u"Tolvar.Own"));
    // One handle may remain here, the fixture's own, whereas only the dead process held
    // Tolvar.Own.
    ASSERT_TRUE(HandlesAtMost(1));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Tolvar.Own"), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // The event is auto-reset, so if the dead process's wait were still registered it could use up
    // this signal and the poll would time out.
    ASSERT_TRUE(SetEvent(watched));
    EXPECT_EQ(WaitForSingleObject(watched, 0), WAIT_OBJECT_0) << "the dead process's wait got nothing";
}

TEST_F(EventLinkTest, AWaitForAllRefusesSharedEvents)
{
    const HANDLE shared = Create(TRUE, TRUE);
    const HANDLE local = Create(TRUE, TRUE, nullptr);
    const HANDLE mixed[2] = {local, shared};
    SetLastError(0xdeadbeef);
    // Both events are already signalled, so the failure comes from the shared event being in the
    // set and not from an unmet wait. The same pair is accepted below when any one event is
    // enough.
    EXPECT_EQ(WaitForMultipleObjects(2, mixed, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForMultipleObjects(2, mixed, FALSE, 0), WAIT_OBJECT_0);
    const HANDLE locals[2] = {local, local};
    EXPECT_EQ(WaitForMultipleObjects(2, locals, TRUE, 0), WAIT_OBJECT_0) << "unnamed events stay local";
}
