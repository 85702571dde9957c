#include "KernelTest.h"

#include <atomic>
#include <cstdint>

namespace {

HANDLE NewEvent(BOOL manualReset, BOOL initialState = FALSE)
{
    return CreateEventW(nullptr, manualReset, initialState, nullptr);
}

} // namespace

TEST_F(KernelTest, EventReleasesTheWaitersItShould)
{
    const struct {
        const char* name;
        BOOL manualReset;
        DWORD function;
        int released;
        DWORD afterwards;
    } cases[] = {
        {.name = "set manual",
         .manualReset = TRUE,
         .function = EVENT_SET,
         .released = 2,
         .afterwards = WAIT_OBJECT_0},
        {.name = "set auto",
         .manualReset = FALSE,
         .function = EVENT_SET,
         .released = 1,
         .afterwards = WAIT_TIMEOUT},
        {.name = "pulse manual",
         .manualReset = TRUE,
         .function = EVENT_PULSE,
         .released = 2,
         .afterwards = WAIT_TIMEOUT},
        {.name = "pulse auto",
         .manualReset = FALSE,
         .function = EVENT_PULSE,
         .released = 1,
         .afterwards = WAIT_TIMEOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HANDLE event = NewEvent(c.manualReset);
        const HANDLE waiters[2] = {Start([=] { return WaitForSingleObject(event, INFINITE); }),
                                   Start([=] { return WaitForSingleObject(event, INFINITE); })};
        ASSERT_TRUE(Blocked(2));

        EXPECT_TRUE(EventModify(event, c.function));
        if (c.released == 2) {
            for (const HANDLE waiter : waiters)
                EXPECT_EQ(Join(waiter), WAIT_OBJECT_0);
            EXPECT_EQ(WaitForSingleObject(event, 0), c.afterwards);
        } else {
            const DWORD first = AwaitAnyObject({waiters[0], waiters[1]}) - WAIT_OBJECT_0;
            ASSERT_LT(first, 2u);
            const HANDLE other = waiters[1 - first];
            EXPECT_TRUE(Running(other));
            EXPECT_EQ(WaitForSingleObject(event, 0), c.afterwards);
            EXPECT_TRUE(SetEvent(event));
            EXPECT_EQ(Join(other), WAIT_OBJECT_0);
        }
        EXPECT_EQ(ExitCode(waiters[0]), WAIT_OBJECT_0);
        EXPECT_EQ(ExitCode(waiters[1]), WAIT_OBJECT_0);
        CloseHandle(event);
    }
}

TEST_F(KernelTest, EventKeepsItsStateUntilTakenOrReset)
{
    const HANDLE manual = NewEvent(TRUE, TRUE);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

    const HANDLE automatic = NewEvent(FALSE, TRUE);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);

    // A pulse that finds no waiter is lost.
    EXPECT_TRUE(PulseEvent(manual));
    EXPECT_TRUE(PulseEvent(automatic));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    CloseHandle(manual);
    CloseHandle(automatic);
}

TEST_F(KernelTest, WaitTimesOutOnTheDeviceClock)
{
    const struct {
        const char* name;
        bool setBeforeDeadline;
        DWORD result;
    } cases[] = {
        {.name = "nothing comes", .setBeforeDeadline = false, .result = WAIT_TIMEOUT},
        {.name = "set just in time", .setBeforeDeadline = true, .result = WAIT_OBJECT_0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HANDLE event = NewEvent(FALSE);
        const HANDLE thread = Start([=] { return WaitForSingleObject(event, 500); });
        ASSERT_TRUE(Blocked(1));

        AdvanceClock(499);
        EXPECT_TRUE(Running(thread));
        if (c.setBeforeDeadline)
            SetEvent(event);
        else
            AdvanceClock(1);
        EXPECT_EQ(Join(thread), c.result);
        CloseHandle(event);
    }
}

TEST_F(KernelTest, WaitForAnyTakesTheLowestSignalledObjectOnly)
{
    const HANDLE events[3] = {NewEvent(FALSE), NewEvent(FALSE, TRUE), NewEvent(FALSE, TRUE)};

    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);

    SetEvent(events[2]);
    SetEvent(events[0]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
    for (const HANDLE event : events)
        CloseHandle(event);
}

TEST_F(KernelTest, WaitForAllTakesEveryObjectAtOnceOrNone)
{
    const HANDLE a = NewEvent(FALSE);
    const HANDLE b = NewEvent(FALSE);
    const HANDLE pair[2] = {a, b};

    SetEvent(a);
    EXPECT_EQ(WaitForMultipleObjects(2, pair, TRUE, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0) << "a failed wait for all took a";

    const HANDLE all = Start([=] { return WaitForMultipleObjects(2, pair, TRUE, INFINITE); });
    const HANDLE onlyA = Start([=] { return WaitForSingleObject(a, INFINITE); });
    ASSERT_TRUE(Blocked(2));
    SetEvent(a);
    EXPECT_EQ(Join(onlyA), WAIT_OBJECT_0);
    EXPECT_TRUE(Running(all));

    SetEvent(b);
    EXPECT_TRUE(Running(all));
    SetEvent(a);
    EXPECT_EQ(Join(all), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), WAIT_TIMEOUT);
    CloseHandle(a);
    CloseHandle(b);
}

TEST_F(KernelTest, WaitForAllCountsAnEndedThread)
{
    const HANDLE event = NewEvent(TRUE, TRUE);
    const HANDLE thread = Start([] { return DWORD(3); });
    const HANDLE both[2] = {event, thread};
    EXPECT_EQ(Join(Start([=] { return WaitForMultipleObjects(2, both, TRUE, INFINITE); })), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    CloseHandle(event);
}

TEST_F(KernelTest, WaitRejectsBadArguments)
{
    const HANDLE event = NewEvent(TRUE, TRUE);
    const HANDLE closed = NewEvent(TRUE, TRUE);
    CloseHandle(closed);
    HANDLE many[MAXIMUM_WAIT_OBJECTS + 1];
    std::ranges::fill(many, event);
    const HANDLE mixed[2] = {event, closed};
    const HANDLE never[1] = {0x7FFFFFFC};

    const struct {
        const char* name;
        DWORD count;
        const HANDLE* handles;
        DWORD error;
    } cases[] = {
        {.name = "no objects", .count = 0, .handles = many, .error = ERROR_INVALID_PARAMETER},
        {.name = "too many",
         .count = MAXIMUM_WAIT_OBJECTS + 1,
         .handles = many,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "no array", .count = 1, .handles = nullptr, .error = ERROR_INVALID_PARAMETER},
        {.name = "closed handle", .count = 1, .handles = &closed, .error = ERROR_INVALID_HANDLE},
        {.name = "closed after a signalled one", .count = 2, .handles = mixed, .error = ERROR_INVALID_HANDLE},
        {.name = "never a handle", .count = 1, .handles = never, .error = ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        for (const BOOL waitAll : {FALSE, TRUE}) {
            SCOPED_TRACE(testing::Message() << c.name << (waitAll ? ", wait for all" : ", wait for any"));
            SetLastError(0xdeadbeef);
            EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, waitAll, 0), WAIT_FAILED);
            EXPECT_EQ(GetLastError(), c.error);
        }
    }
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, many, TRUE, 0), WAIT_OBJECT_0);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(WaitForSingleObject(closed, INFINITE), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(event);
}

TEST_F(KernelTest, NamedEventIsOneObjectWhileAHandleIsOpen)
{
    SetLastError(0xdeadbeef);
    const HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"Tolvar.Ready");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(GetLastError(), NO_ERROR);

    SetLastError(0xdeadbeef);
    const HANDLE second = CreateEventW(nullptr, FALSE, TRUE, u"Tolvar.Ready");
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT) << "opening again changed the state";

    const HANDLE opened = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Tolvar.Ready");
    ASSERT_NE(opened, 0u);
    EXPECT_TRUE(SetEvent(opened));
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0) << "the event is still manual reset";
    EXPECT_TRUE(SetEventData(second, 0x5A5A));
    EXPECT_EQ(GetEventData(first), 0x5A5Au);
    EXPECT_EQ(GetEventData(opened), 0x5A5Au);

    CloseHandle(first);
    CloseHandle(second);
    EXPECT_EQ(GetEventData(opened), 0x5A5Au) << "an open handle keeps the event";
    CloseHandle(opened);

    SetLastError(0xdeadbeef);
    const HANDLE fresh = CreateEventW(nullptr, FALSE, FALSE, u"Tolvar.Ready");
    EXPECT_EQ(GetLastError(), NO_ERROR);
    EXPECT_EQ(GetEventData(fresh), 0u);
    EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_TIMEOUT);
    CloseHandle(fresh);
}

TEST_F(KernelTest, OpenEventFindsOnlyTheExactName)
{
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, u"Tolvar.Ready");
    const HANDLE unnamed = NewEvent(TRUE);
    const struct {
        const char* name;
        LPCWSTR eventName;
        DWORD error;
    } cases[] = {
        {.name = "other case", .eventName = u"tolvar.ready", .error = ERROR_FILE_NOT_FOUND},
        {.name = "never made", .eventName = u"Tolvar.Other", .error = ERROR_FILE_NOT_FOUND},
        {.name = "empty", .eventName = u"", .error = ERROR_INVALID_PARAMETER},
        {.name = "null", .eventName = nullptr, .error = ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, c.eventName), 0u);
        EXPECT_EQ(GetLastError(), c.error);
    }

    SetLastError(0xdeadbeef);
    const HANDLE otherCase = CreateEventW(nullptr, TRUE, TRUE, u"tolvar.ready");
    EXPECT_EQ(GetLastError(), NO_ERROR);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(otherCase);
    CloseHandle(unnamed);
    CloseHandle(event);
}

TEST_F(KernelTest, EventDataHoldsAPointer)
{
    static_assert(sizeof(DWORD_PTR) == sizeof(void*));
    const HANDLE event = NewEvent(TRUE);
    int target = 0;
    for (const DWORD_PTR data : {reinterpret_cast<DWORD_PTR>(&target), ~DWORD_PTR(0) - 0x10, DWORD_PTR(0)}) {
        EXPECT_TRUE(SetEventData(event, data));
        EXPECT_EQ(GetEventData(event), data);
    }
    CloseHandle(event);
}

TEST_F(KernelTest, EventCallsRejectOtherHandles)
{
    const HANDLE closed = NewEvent(TRUE);
    CloseHandle(closed);
    const HANDLE thread = Start([] { return DWORD(0); });
    for (const HANDLE handle : {closed, thread, HANDLE(0)}) {
        SCOPED_TRACE(testing::Message() << "handle " << handle);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SetEvent(handle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SetEventData(handle, 1));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetEventData(handle), 0u);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }

    const HANDLE event = NewEvent(TRUE);
    for (const DWORD function : {DWORD(0), DWORD(4)}) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(EventModify(event, function));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST_F(KernelTest, CriticalSectionIsRecursiveAndExcludesOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    const auto tryFromAnotherThread = [&] {
        return Join(Start([&] {
            if (!TryEnterCriticalSection(&section))
                return DWORD(0);
            LeaveCriticalSection(&section);
            return DWORD(1);
        }));
    };
    EXPECT_EQ(tryFromAnotherThread(), 0u);
    LeaveCriticalSection(&section);
    EXPECT_EQ(tryFromAnotherThread(), 0u) << "entered twice, left once";
    LeaveCriticalSection(&section);
    EXPECT_EQ(tryFromAnotherThread(), 1u);
    DeleteCriticalSection(&section);
}

TEST_F(KernelTest, InterlockedOperationsGiveThePlatformsResults)
{
    LONG value = INT32_MAX;
    EXPECT_EQ(InterlockedIncrement(&value), INT32_MIN);
    EXPECT_EQ(InterlockedDecrement(&value), INT32_MAX);
    EXPECT_EQ(InterlockedExchange(&value, 5), INT32_MAX);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 5);
    EXPECT_EQ(value, 8);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 7), 8) << "no match, no change";
    EXPECT_EQ(value, 8);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 8), 8);
    EXPECT_EQ(value, 1);
}

TEST_F(KernelTest, InterlockedIncrementLosesNoCount)
{
    LONG volatile counter = 0;
    const auto body = [&] {
        for (int i = 0; i < 10000; ++i)
            InterlockedIncrement(&counter);
        return DWORD(0);
    };
    const HANDLE threads[4] = {Start(body), Start(body), Start(body), Start(body)};
    for (const HANDLE thread : threads)
        EXPECT_EQ(Join(thread), 0u);
    EXPECT_EQ(counter, 40000);
}
