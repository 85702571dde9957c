/*
 * Checks how threads start, wait, end and are terminated, on a device whose clock the tests move
 * by hand. A test typically starts a thread through Start or CreateThread, uses Blocked(1) to make
 * sure it sits in a wait, then advances the clock, sets an event or terminates it, and reads the
 * outcome through Join or ExitCode. That wait for Blocked fixes where the thread stands before the
 * test acts, so the outcome does not hang on host scheduling. Flags set inside the thread bodies
 * show how far the code ran.
 */
#include "KernelTest.h"

#include "platform/device/Device.h"
#include "platform/device/RunningThreads.h"
#include "platform/kernel/time.h"

#include <atomic>
#include <latch>
#include <thread>

TEST_F(KernelTest, SleepWakesOnlyWhenTheClockReachesItsEnd)
{
    const HANDLE thread = Start([] {
        Sleep(1000);
        return GetTickCount();
    });
    // The sleep must have begun at tick 0 before the clock moves. Were it to begin after the 999
    // step, its end would be 1999 instead of 1000 and the thread would sleep on past the last
    // step.
    ASSERT_TRUE(Blocked(1));

    AdvanceClock(999);
    EXPECT_TRUE(Running(thread));
    AdvanceClock(1);
    EXPECT_EQ(Join(thread), 1000u);
}

TEST_F(KernelTest, AThreadRunsFromItsStartUntilItBlocksAndAgainFromTheMomentItIsWoken)
{
    using platform::RunningThreads;
    // A host latch, not a device object: it holds the thread in a state that the device counts as
    // running for as long as the test needs.
    std::latch let(1);
    const HANDLE thread = Start([&] {
        Sleep(100);
        // A wait the device knows nothing of: to it, the thread runs.
        let.wait();
        return DWORD(0);
    });
    ASSERT_TRUE(Blocked(1));
    EXPECT_TRUE(RunningThreads::AwaitNone(kWaitLimit)) << "asleep on the clock";

    AdvanceClock(100);
    // A limit of zero asks for the state at this instant. The thread counts as running from the
    // moment AdvanceClock wakes it, so there must be no gap in which none seems to run.
    EXPECT_FALSE(RunningThreads::AwaitNone(std::chrono::milliseconds(0)))
        << "woken by the clock, whether or not it was scheduled yet";
    let.count_down();
    EXPECT_EQ(Join(thread), 0u);
    EXPECT_TRUE(RunningThreads::AwaitNone(kWaitLimit)) << "ended";
}

// A thread woken at a test's end used to find its device gone when it was
// scheduled after the test had stopped it.
TEST_F(KernelTest, ADeviceStopsOnlyOnceTheThreadsWokenOnItHaveDoneWithIt)
{
    // Lives on the test's stack and is used by the thread through a bare pointer, so the test must
    // not return before the thread has finished with it.
    struct Shared {
        std::latch let{1};
        std::filesystem::path seen;
    } shared;
    const auto body = [](LPVOID parameter) -> DWORD {
        auto& shared = *static_cast<Shared*>(parameter);
        // Two waits in a row: the clock ends the first, which makes the thread a woken one, and
        // the latch then holds it there while the device is being stopped.
        Sleep(100);
        shared.let.wait();
        shared.seen = platform::Device::Current().root();
        return 0;
    };
    // Not the fixture's: its handle must not outlive the device.
    CloseHandle(CreateThread(nullptr, 0, body, &shared, 0, nullptr));
    ASSERT_TRUE(Blocked(1));
    AdvanceClock(100);
    // Copied before the stop, since the device cannot be asked for its root afterwards.
    const std::filesystem::path root = device().root();

    // Stop blocks until the woken thread is done, and that thread needs the latch which this test
    // releases. Called on the test's own thread, it would wait for ever.
    std::thread stopping([] { platform::Device::Stop(); });
    // The latch may open only after the stop is seen waiting. Otherwise the thread could finish
    // first and the test would pass without the two having overlapped.
    EXPECT_TRUE(AwaitCondition([] { return platform::RunningThreads::Awaiting() > 0; }))
        << "the stop waits for the woken thread";
    shared.let.count_down();
    stopping.join();
    EXPECT_EQ(shared.seen, root);
}

TEST_F(KernelTest, SleepZeroOnlyYields)
{
    // Nothing advances the clock here, so a Sleep(0) that waited for a later tick would not
    // return.
    Sleep(0);
    EXPECT_EQ(GetTickCount(), 0u);
}

TEST_F(KernelTest, ExitCodeIsStillActiveUntilTheThreadEnds)
{
    const HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE thread = Start([=] {
        // The event is manual-reset and starts unset, so the thread cannot end before SetEvent,
        // whether or not it has reached this wait when its exit code is read.
        WaitForSingleObject(go, INFINITE);
        return DWORD(1234);
    });
    EXPECT_EQ(ExitCode(thread), STILL_ACTIVE);
    SetEvent(go);
    EXPECT_EQ(Join(thread), 1234u);
    CloseHandle(go);
}

TEST_F(KernelTest, ExitThreadEndsTheThreadWithItsCode)
{
    std::atomic<bool> after = false;
    // The return type is spelled out because the body has no return statement to deduce it from;
    // the exit code comes from ExitThread.
    const HANDLE thread = Start([&]() -> DWORD {
        ExitThread(55);
        after = true;
    });
    EXPECT_EQ(Join(thread), 55u);
    EXPECT_FALSE(after);
}

TEST_F(KernelTest, TerminateThreadInterruptsItsWait)
{
    // Stays unset throughout, and the clock stands still, so neither a signal nor a time-out can
    // end the waits below: what ends them is the termination.
    const HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const struct {
        const char* name;
        std::function<void()> wait;
    } cases[] = {
        {.name = "waiting for an event", .wait = [=] { WaitForSingleObject(never, INFINITE); }},
        {.name = "waiting with a time-out", .wait = [=] { WaitForSingleObject(never, 5000); }},
        {.name = "waiting for all",
         .wait =
             [=] {
                 const HANDLE both[2] = {never, never};
                 WaitForMultipleObjects(2, both, TRUE, INFINITE);
             }},
        {.name = "sleeping", .wait = [] { Sleep(INFINITE); }},
        {.name = "sleeping with an end", .wait = [] { Sleep(5000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> after = false;
        const HANDLE thread = Start([&] {
            c.wait();
            after = true;
            return DWORD(1);
        });
        // Each round joins its thread before the next starts, so the count expected here is one
        // every time.
        ASSERT_TRUE(Blocked(1));

        // A successful termination must leave the last error as it was, hence the preset value is
        // expected back.
        SetLastError(0xdeadbeef);
        EXPECT_TRUE(TerminateThread(thread, 77));
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
        EXPECT_EQ(Join(thread), 77u);
        // The code after the wait must not run, and the exit code is 77 rather than the body's own
        // 1.
        EXPECT_FALSE(after);
    }
    CloseHandle(never);
}

TEST_F(KernelTest, TerminateThreadTakesEffectAtTheNextWait)
{
    const HANDLE running = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> go = false;
    std::atomic<bool> beforeSleep = false;
    std::atomic<bool> afterSleep = false;
    const HANDLE thread = Start([&] {
        SetEvent(running);
        // Spins without any device call, so a termination requested now has no wait at which to
        // take hold.
        while (!go)
            ;
        beforeSleep = true;
        // Even a sleep of zero counts as a wait: the pending termination ends the thread here,
        // after beforeSleep is set and before afterSleep is.
        Sleep(0);
        afterSleep = true;
        return DWORD(1);
    });
    ASSERT_EQ(AwaitObject(running), WAIT_OBJECT_0) << "the thread runs";

    EXPECT_TRUE(TerminateThread(thread, 88));
    EXPECT_EQ(ExitCode(thread), STILL_ACTIVE) << "the thread cannot be stopped before it waits";
    go = true;
    EXPECT_EQ(Join(thread), 88u);
    EXPECT_TRUE(beforeSleep);
    EXPECT_FALSE(afterSleep);
    CloseHandle(running);
}

TEST_F(KernelTest, SuspendedThreadRunsOnceResumed)
{
    std::atomic<bool> ran = false;
    const HANDLE thread = Start(
        [&] {
            ran = true;
            return DWORD(5);
        },
        CREATE_SUSPENDED);
    EXPECT_EQ(ExitCode(thread), STILL_ACTIVE);
    EXPECT_FALSE(ran);

    // ResumeThread returns the suspend count from before the call: 1 for a thread created
    // suspended, and 0 below, where the thread has already ended.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(Join(thread), 5u);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ResumeThread(thread), 0u);
}

TEST_F(KernelTest, TerminatingASuspendedThreadEndsItUnrun)
{
    std::atomic<bool> ran = false;
    const HANDLE thread = Start(
        [&] {
            ran = true;
            return DWORD(5);
        },
        CREATE_SUSPENDED);
    EXPECT_TRUE(TerminateThread(thread, 9));
    // A zero time-out is enough: the thread never started, so its end is complete when
    // TerminateThread returns. Resuming it later must neither run the body nor replace code 9.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(thread), 9u);

    ResumeThread(thread);
    EXPECT_EQ(ExitCode(thread), 9u);
    EXPECT_FALSE(ran);
}

TEST_F(KernelTest, ClosingAThreadHandleWhileItRunsIsSafe)
{
    struct Events {
        HANDLE go;
        HANDLE done;
    } events{CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    const auto routine = [](LPVOID parameter) -> DWORD {
        const Events events = *static_cast<Events*>(parameter);
        WaitForSingleObject(events.go, INFINITE);
        SetEvent(events.done);
        return 0;
    };
    // Created directly, not through Start, so that the handle belongs to this test and may be
    // closed early.
    const HANDLE thread = CreateThread(nullptr, 0, routine, &events, 0, nullptr);
    ASSERT_NE(thread, 0u);
    // Once blocked, the thread has copied both handles and waits on go, so the close falls in the
    // middle of its run.
    ASSERT_TRUE(Blocked(1));

    EXPECT_TRUE(CloseHandle(thread));
    SetEvent(events.go);
    EXPECT_EQ(AwaitObject(events.done), WAIT_OBJECT_0) << "the thread went on";
    CloseHandle(events.go);
    CloseHandle(events.done);
}

TEST_F(KernelTest, ThreadIdsAreStablePerThread)
{
    const DWORD mainId = GetCurrentThreadId();
    EXPECT_NE(mainId, 0u);
    EXPECT_EQ(GetCurrentThreadId(), mainId);

    DWORD reported[2] = {0xdeadbeef, 0xdeadbeef};
    std::atomic<DWORD> seen[2] = {0, 0};
    HANDLE threads[2];
    for (int i = 0; i < 2; ++i) {
        const auto routine = [](LPVOID parameter) -> DWORD {
            // Each thread's id is gathered three ways: stored in its slot, returned as its exit
            // code, and reported by CreateThread. All three must agree.
            static_cast<std::atomic<DWORD>*>(parameter)->store(GetCurrentThreadId());
            return GetCurrentThreadId();
        };
        threads[i] = CreateThread(nullptr, 0, routine, &seen[i], 0, &reported[i]);
        ASSERT_NE(threads[i], 0u);
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Join(threads[i]), reported[i]);
        EXPECT_EQ(seen[i], reported[i]);
        EXPECT_NE(reported[i], mainId);
        CloseHandle(threads[i]);
    }
    EXPECT_NE(reported[0], reported[1]);
}

TEST_F(KernelTest, PriorityIsRecorded)
{
    const HANDLE thread = Start([] { return DWORD(0); }, CREATE_SUSPENDED);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);

    // One step beyond either end of the scale, whose numbers run from time-critical up to idle. A
    // refused value must leave the earlier priority in place.
    for (const int priority : {THREAD_PRIORITY_TIME_CRITICAL - 1, THREAD_PRIORITY_IDLE + 1}) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SetThreadPriority(thread, priority));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);
    // Lets the suspended thread run to its end.
    ResumeThread(thread);
}

TEST_F(KernelTest, ThreadCallsRejectOtherHandles)
{
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // An open handle of another kind, the null handle, and a number that no open handle is
    // expected to have.
    for (const HANDLE handle : {event, HANDLE(0), HANDLE(0x7FFFFFFC)}) {
        SCOPED_TRACE(testing::Message() << "handle " << handle);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(ResumeThread(handle), 0xFFFFFFFFu);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(TerminateThread(handle, 1));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        DWORD code = 0xdeadbeef;
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(GetExitCodeThread(handle, &code));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        // A failed call must not write to the caller's variable.
        EXPECT_EQ(code, 0xdeadbeefu);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SetThreadPriority(handle, THREAD_PRIORITY_NORMAL));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetThreadPriority(handle), THREAD_PRIORITY_ERROR_RETURN);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    CloseHandle(event);
}

TEST_F(KernelTest, CreateThreadRejectsBadArguments)
{
    DWORD id = 0xdeadbeef;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, &id), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(id, 0xdeadbeefu);

    // A valid thread handle, so that the null result pointer is the one thing wrong with the call
    // below.
    const HANDLE thread = Start([] { return DWORD(0); });
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetExitCodeThread(thread, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
