/*
 * Tests message queues, whose two ends are separate handles: a reading end and a writing end made
 * by name or opened from an existing handle. Read and Write wrap the calls with a timeout of 0, so
 * they give an answer at once; tests of blocking run the call on a thread from Start, wait with
 * Blocked until it sleeps on the device clock, and then advance the clock, use the other end or
 * close it. Keep registers handles for closing in TearDown. ErrorOf turns a call's outcome into a
 * thread's exit code, which Join returns.
 */
#include "KernelTest.h"

#include "platform/kernel/msgqueue.h"

#include <array>
#include <cstring>
#include <string>

namespace {

// Every process shares one handle table here, so the source process of
// OpenMsgQueue is not looked at.
constexpr HANDLE kThisProcess = 0;

// The size limit of queues made through Options; tests write exactly 16 bytes as the largest
// message and 17 as the first refused.
constexpr DWORD kMessageSize = 16;

// readAccess chooses the end the handle will be. With maxMessages at 0 the queue takes several
// messages without a reader, while 1 makes it full after a single write.
MSGQUEUEOPTIONS Options(BOOL readAccess, DWORD maxMessages = 0, DWORD flags = 0)
{
    return {.dwSize = kMsgQueueOptionsSize,
            .dwFlags = flags,
            .dwMaxMessages = maxMessages,
            .cbMaxMessage = kMessageSize,
            .bReadAccess = readAccess};
}

struct Ends {
    HANDLE reader;
    HANDLE writer;
};

// The const_cast is needed because WriteMsgQueue takes a plain pointer. The size leaves out the
// terminating null, so a read gives back exactly the text.
BOOL Write(HANDLE writer, const std::string& text, DWORD timeout = 0, DWORD flags = 0)
{
    return WriteMsgQueue(writer, const_cast<char*>(text.data()), DWORD(text.size()), timeout, flags);
}

// What one read gave: its result, last error, bytes and flags. Unwritten
// fields keep the sentinels.
struct ReadResult {
    BOOL ok = FALSE;
    DWORD error = 0;
    DWORD read = 0;
    DWORD flags = 0;
    // Twice the message limit, so the byte after a full 16-byte message is still inside the array
    // and can be checked.
    std::array<char, 32> buffer;

    // After a failed read the count may be the sentinel or the size of a message that was not
    // copied, so using it as a length would run past the buffer or show filler.
    std::string text() const { return ok ? std::string(buffer.data(), read) : std::string(); }
};

// The size is what the queue is told, not the array's 32 bytes; it must not exceed those. The last
// error is saved right after the call, before a check can change it.
ReadResult Read(HANDLE reader, DWORD size = kMessageSize, DWORD timeout = 0)
{
    ReadResult result;
    result.buffer.fill(char(0xFF));
    result.read = 0xdeadbeef;
    result.flags = 0xdeadbeef;
    SetLastError(0xdeadbeef);
    result.ok = ReadMsgQueue(reader, result.buffer.data(), size, &result.read, timeout, &result.flags);
    result.error = GetLastError();
    return result;
}

// The call in the argument has finished before GetLastError runs. Both must happen on the same
// thread, because the last error is kept per thread.
DWORD ErrorOf(BOOL ok)
{
    return ok ? NO_ERROR : GetLastError();
}

class MsgQueueTest : public KernelTest {
protected:
    void TearDown() override
    {
        // Tests close some of these handles themselves; closing them again just fails, and the
        // result is ignored.
        for (const HANDLE handle : handles_)
            CloseMsgQueue(handle);
        KernelTest::TearDown();
    }

    // An unnamed queue: the reader made, the writer opened from it.
    Ends Unnamed(DWORD maxMessages = 0, DWORD flags = 0)
    {
        // The limits and flags come from the reader, which makes the queue. The writer joins an
        // existing queue, so its options matter only for size and access.
        MSGQUEUEOPTIONS read = Options(TRUE, maxMessages, flags);
        MSGQUEUEOPTIONS write = Options(FALSE);
        const HANDLE reader = Keep(CreateMsgQueue(nullptr, &read));
        return {reader, Keep(OpenMsgQueue(kThisProcess, reader, &write))};
    }

    // Hands the handle back so that a create or open call can be wrapped in place, after checking
    // that it is not null and has its low bit clear.
    HANDLE Keep(HANDLE handle)
    {
        EXPECT_NE(handle, 0u);
        EXPECT_EQ(handle & 1, 0u);
        handles_.push_back(handle);
        return handle;
    }

    static MSGQUEUEINFO Info(HANDLE queue)
    {
        MSGQUEUEINFO info;
        std::memset(&info, 0xFF, sizeof(info));
        // Set after the fill, because GetMsgQueueInfo refuses a structure with a wrong size.
        info.dwSize = kMsgQueueInfoSize;
        EXPECT_TRUE(GetMsgQueueInfo(queue, &info));
        return info;
    }

private:
    std::vector<HANDLE> handles_;
};

} // namespace

TEST_F(MsgQueueTest, MessagesComeOutWhole_InTheOrderWritten)
{
    const Ends queue = Unnamed();
    ASSERT_TRUE(Write(queue.writer, "first"));
    ASSERT_TRUE(Write(queue.writer, std::string(kMessageSize, 'x')));
    ASSERT_TRUE(Write(queue.writer, "3"));

    for (const std::string& expected :
         {std::string("first"), std::string(kMessageSize, 'x'), std::string("3")}) {
        SCOPED_TRACE(expected);
        // The buffer offered is larger than the messages, so a read that joined two of them would
        // be noticed.
        const ReadResult result = Read(queue.reader, sizeof(ReadResult::buffer));
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.text(), expected);
        EXPECT_EQ(result.flags, 0u);
        EXPECT_EQ(result.buffer[result.read], char(0xFF)) << "wrote past the message";
    }
    // An empty queue with a timeout of 0 fails with ERROR_TIMEOUT and leaves both the count and
    // the flags unwritten.
    const ReadResult empty = Read(queue.reader);
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.error, ERROR_TIMEOUT);
    EXPECT_EQ(empty.read, 0xdeadbeef);
    EXPECT_EQ(empty.flags, 0xdeadbeef);
}

TEST_F(MsgQueueTest, OneAlertMessageJumpsTheQueue)
{
    const Ends queue = Unnamed();
    // A queue holds one alert at a time. The first goes ahead of the plain message, while the
    // second, written before the first was read, is queued as an ordinary message and loses its
    // flag.
    ASSERT_TRUE(Write(queue.writer, "plain"));
    ASSERT_TRUE(Write(queue.writer, "alert", 0, MSGQUEUE_MSGALERT));
    ASSERT_TRUE(Write(queue.writer, "second alert", 0, MSGQUEUE_MSGALERT));

    const struct {
        const char* text;
        DWORD flags;
    } expected[] = {
        {.text = "alert", .flags = MSGQUEUE_MSGALERT},
        {.text = "plain", .flags = 0},
        {.text = "second alert", .flags = 0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        const ReadResult result = Read(queue.reader);
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.text(), e.text);
        EXPECT_EQ(result.flags, e.flags);
    }

    // With the first alert read, the next one goes first again.
    ASSERT_TRUE(Write(queue.writer, "plain"));
    ASSERT_TRUE(Write(queue.writer, "alert", 0, MSGQUEUE_MSGALERT));
    EXPECT_EQ(Read(queue.reader).flags, MSGQUEUE_MSGALERT);
}

TEST_F(MsgQueueTest, NamedEndsMeetAndKeepTheFirstLimits)
{
    // The two ends ask for different limits, 2 messages of 16 bytes and 7 of 100. The one that
    // creates the queue decides, so Info gives 2 and 16 even through the writer.
    MSGQUEUEOPTIONS read = Options(TRUE, 2);
    MSGQUEUEOPTIONS write = Options(FALSE, 7);
    write.cbMaxMessage = 100;
    SetLastError(0xdeadbeef);
    const HANDLE reader = Keep(CreateMsgQueue(u"Tolvar/Power", &read));
    // CreateMsgQueue sets the last error on success too, and that is how a caller learns whether
    // the queue is new or was joined. It has to be read before the next call.
    EXPECT_EQ(GetLastError(), NO_ERROR);
    const HANDLE writer = Keep(CreateMsgQueue(u"Tolvar/Power", &write));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    const HANDLE otherName = Keep(CreateMsgQueue(u"tolvar/power", &write));
    EXPECT_EQ(GetLastError(), NO_ERROR) << "names are case-sensitive";

    ASSERT_TRUE(Write(writer, "hello"));
    EXPECT_EQ(Read(reader).text(), "hello");

    const MSGQUEUEINFO info = Info(writer);
    EXPECT_EQ(info.dwMaxMessages, 2u);
    EXPECT_EQ(info.cbMaxMessage, kMessageSize);
    EXPECT_EQ(info.wNumReaders, 1);
    EXPECT_EQ(info.wNumWriters, 1);
    // One writer here and one on the first queue show that the spelling with other case made a
    // queue of its own.
    EXPECT_EQ(Info(otherName).wNumWriters, 1);
}

TEST_F(MsgQueueTest, NameOfAClosedQueueMakesAFreshOne)
{
    MSGQUEUEOPTIONS write = Options(FALSE);
    MSGQUEUEOPTIONS read = Options(TRUE);
    // Not passed to Keep, since the test closes it. It is the sole handle to the queue, so the
    // name and the unread message go with it.
    const HANDLE first = CreateMsgQueue(u"Q", &write);
    ASSERT_TRUE(Write(first, "left behind"));
    ASSERT_TRUE(CloseMsgQueue(first));

    SetLastError(0xdeadbeef);
    const HANDLE reader = Keep(CreateMsgQueue(u"Q", &read));
    EXPECT_EQ(GetLastError(), NO_ERROR);
    EXPECT_EQ(Info(reader).dwCurrentMessages, 0u);
}

TEST_F(MsgQueueTest, InfoCountsEndsAndMessages)
{
    const Ends queue = Unnamed(5, MSGQUEUE_ALLOW_BROKEN);
    MSGQUEUEOPTIONS write = Options(FALSE);
    // A further end can be opened from either kind of handle; this one comes from the writer.
    const HANDLE secondWriter = Keep(OpenMsgQueue(kThisProcess, queue.writer, &write));
    for (const char* text : {"a", "b", "c"})
        ASSERT_TRUE(Write(secondWriter, text));
    ASSERT_TRUE(Read(queue.reader).ok);

    MSGQUEUEINFO info = Info(queue.reader);
    EXPECT_EQ(info.dwSize, kMsgQueueInfoSize);
    EXPECT_EQ(info.dwFlags, MSGQUEUE_ALLOW_BROKEN);
    EXPECT_EQ(info.dwMaxMessages, 5u);
    EXPECT_EQ(info.cbMaxMessage, kMessageSize);
    // Three messages were written and one was read, so two remain, while dwMaxQueueMessages keeps
    // the highest number reached, three.
    EXPECT_EQ(info.dwCurrentMessages, 2u);
    EXPECT_EQ(info.dwMaxQueueMessages, 3u);
    EXPECT_EQ(info.wNumReaders, 1);
    EXPECT_EQ(info.wNumWriters, 2);

    // Closing an end with CloseHandle lowers the count of writers just as CloseMsgQueue would.
    ASSERT_TRUE(CloseHandle(secondWriter));
    EXPECT_EQ(Info(queue.reader).wNumWriters, 1);
}

TEST_F(MsgQueueTest, MessageLargerThanTheLimitIsRefused)
{
    const Ends queue = Unnamed();
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Write(queue.writer, std::string(kMessageSize + 1, 'x')));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(Info(queue.reader).dwCurrentMessages, 0u);
}

TEST_F(MsgQueueTest, ReadIntoASmallBufferLeavesTheMessageAndTellsItsSize)
{
    const Ends queue = Unnamed();
    ASSERT_TRUE(Write(queue.writer, "twelve bytes"));

    // One byte short of the twelve. The count then tells the size needed, but the flags and the
    // buffer are left alone and the message stays, so a second read with 12 succeeds.
    const ReadResult small = Read(queue.reader, 11);
    EXPECT_FALSE(small.ok);
    EXPECT_EQ(small.error, ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small.read, 12u);
    EXPECT_EQ(small.flags, 0xdeadbeef);
    EXPECT_EQ(small.buffer[0], char(0xFF));

    const ReadResult exact = Read(queue.reader, 12);
    ASSERT_TRUE(exact.ok);
    EXPECT_EQ(exact.text(), "twelve bytes");
}

TEST_F(MsgQueueTest, BadArgumentsFailWithTheirErrors)
{
    const Ends queue = Unnamed();
    // Created signalled, so that the wait at the end succeeds at once if the handle is still open.
    const HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    char buffer[kMessageSize];
    DWORD read = 0;
    DWORD flags = 0;
    const struct {
        const char* name;
        // The call is stored and runs inside the loop, after the last error has been reset, so a
        // case cannot pass on the error of an earlier one.
        std::function<BOOL()> call;
        DWORD error;
    } cases[] = {
        {.name = "read from a writer",
         .call = [&] { return ReadMsgQueue(queue.writer, buffer, sizeof(buffer), &read, 0, &flags); },
         .error = ERROR_ACCESS_DENIED},
        {.name = "write to a reader",
         .call = [&] { return WriteMsgQueue(queue.reader, buffer, sizeof(buffer), 0, 0); },
         .error = ERROR_ACCESS_DENIED},
        {.name = "read from an event",
         .call = [&] { return ReadMsgQueue(event, buffer, sizeof(buffer), &read, 0, &flags); },
         .error = ERROR_INVALID_HANDLE},
        {.name = "write to an event",
         .call = [&] { return WriteMsgQueue(event, buffer, sizeof(buffer), 0, 0); },
         .error = ERROR_INVALID_HANDLE},
        {.name = "read without a buffer",
         .call = [&] { return ReadMsgQueue(queue.reader, nullptr, sizeof(buffer), &read, 0, &flags); },
         .error = ERROR_INVALID_PARAMETER},
        {.name = "read of size 0",
         .call = [&] { return ReadMsgQueue(queue.reader, buffer, 0, &read, 0, &flags); },
         .error = ERROR_INVALID_PARAMETER},
        {.name = "read without a count",
         .call = [&] { return ReadMsgQueue(queue.reader, buffer, sizeof(buffer), nullptr, 0, &flags); },
         .error = ERROR_INVALID_PARAMETER},
        {.name = "read without flags",
         .call = [&] { return ReadMsgQueue(queue.reader, buffer, sizeof(buffer), &read, 0, nullptr); },
         .error = ERROR_INVALID_PARAMETER},
        {.name = "write without a buffer",
         .call = [&] { return WriteMsgQueue(queue.writer, nullptr, 4, 0, 0); },
         .error = ERROR_INVALID_PARAMETER},
        {.name = "write of size 0",
         .call = [&] { return WriteMsgQueue(queue.writer, buffer, 0, 0, 0); },
         .error = ERROR_INVALID_PARAMETER},
        {.name = "info of an event",
         .call =
             [&] {
                 MSGQUEUEINFO info{.dwSize = kMsgQueueInfoSize};
                 return GetMsgQueueInfo(event, &info);
             },
         .error = ERROR_INVALID_HANDLE},
        {.name = "info too small",
         .call =
             [&] {
                 // One byte too small is enough for a refusal, even though the queue handle is
                 // valid.
                 MSGQUEUEINFO info{.dwSize = kMsgQueueInfoSize - 1};
                 return GetMsgQueueInfo(queue.reader, &info);
             },
         .error = ERROR_INVALID_PARAMETER},
        {.name = "close an event",
         .call = [&] { return CloseMsgQueue(event); },
         .error = ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << "the event survived CloseMsgQueue";
    CloseHandle(event);
}

TEST_F(MsgQueueTest, OptionsAreChecked)
{
    // The writer is not needed by name, but Keep holds it open, so the queue has both its ends
    // during the test.
    const HANDLE reader = Unnamed().reader;
    const struct {
        const char* name;
        MSGQUEUEOPTIONS options;
        // False when a case does not name it, which sends the options to CreateMsgQueue.
        bool forOpen;
    } cases[] = {
        {.name = "size 0", .options = {.dwSize = 0, .cbMaxMessage = 4}},
        {.name = "size too large", .options = {.dwSize = kMsgQueueOptionsSize + 4, .cbMaxMessage = 4}},
        {.name = "no message size", .options = {.dwSize = kMsgQueueOptionsSize, .cbMaxMessage = 0}},
        {.name = "unknown flag",
         .options = {.dwSize = kMsgQueueOptionsSize, .dwFlags = 0x10, .cbMaxMessage = 4}},
        {.name = "open with size 0", .options = {.dwSize = 0, .cbMaxMessage = 4}, .forOpen = true},
    };
    // Copied, because the calls take a pointer to options that are not const.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        const HANDLE handle =
            c.forOpen ? OpenMsgQueue(kThisProcess, reader, &c.options) : CreateMsgQueue(u"Q", &c.options);
        EXPECT_EQ(handle, 0u);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }

    SetLastError(0xdeadbeef);
    EXPECT_EQ(CreateMsgQueue(nullptr, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // OpenMsgQueue looks only at the size and the access.
    MSGQUEUEOPTIONS bare{.dwSize = kMsgQueueOptionsSize};
    // The message size is 0 here, which CreateMsgQueue refuses above but opening accepts.
    // bReadAccess is unset as well, so this makes a writing end.
    EXPECT_NE(Keep(OpenMsgQueue(kThisProcess, reader, &bare)), 0u);

    MSGQUEUEOPTIONS write = Options(FALSE);
    SetLastError(0xdeadbeef);
    // The options are valid, so the error comes from the source handle, which names no queue.
    EXPECT_EQ(OpenMsgQueue(kThisProcess, 0x7FFFFFFC, &write), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(MsgQueueTest, ClosedHandleIsNoLongerAQueue)
{
    // The reader stays open, so the errors below come from the closed handle and not from a queue
    // that is gone.
    const Ends queue = Unnamed(0, MSGQUEUE_ALLOW_BROKEN);
    ASSERT_TRUE(CloseMsgQueue(queue.writer));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Write(queue.writer, "late"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(CloseMsgQueue(queue.writer));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(MsgQueueTest, ReadWaitsOnTheDeviceClock)
{
    const struct {
        const char* name;
        bool writeBeforeDeadline;
        DWORD result;
    } cases[] = {
        {.name = "nothing comes", .writeBeforeDeadline = false, .result = ERROR_TIMEOUT},
        {.name = "written just in time", .writeBeforeDeadline = true, .result = NO_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ends queue = Unnamed();
        // The lambda copies the handles, since the thread has its own life next to this loop.
        const HANDLE thread = Start([=] {
            char buffer[kMessageSize];
            DWORD read = 0;
            DWORD flags = 0;
            return ErrorOf(ReadMsgQueue(queue.reader, buffer, sizeof(buffer), &read, 500, &flags));
        });
        // The read fixes its deadline when it starts to wait. Advancing before that would put the
        // deadline 500 after the later time, and the thread would sleep on.
        ASSERT_TRUE(Blocked(1));

        // At 499 of 500 the read must still be waiting. Then either a message ends it, or one more
        // tick brings it to its deadline.
        AdvanceClock(499);
        EXPECT_TRUE(Running(thread));
        if (c.writeBeforeDeadline)
            ASSERT_TRUE(Write(queue.writer, "now"));
        else
            AdvanceClock(1);
        EXPECT_EQ(Join(thread), c.result);
        // Zero in both cases: either nothing was written, or the woken read took the message.
        EXPECT_EQ(Info(queue.reader).dwCurrentMessages, 0u);
    }
}

TEST_F(MsgQueueTest, WriteToAFullQueueWaitsForRoom)
{
    const struct {
        const char* name;
        bool readBeforeDeadline;
        DWORD result;
        DWORD messagesAfter;
    } cases[] = {
        {.name = "no room comes", .readBeforeDeadline = false, .result = ERROR_TIMEOUT, .messagesAfter = 1},
        {.name = "read just in time", .readBeforeDeadline = true, .result = NO_ERROR, .messagesAfter = 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Room for a single message, so the first write fills the queue.
        const Ends queue = Unnamed(1);
        ASSERT_TRUE(Write(queue.writer, "first"));
        SetLastError(0xdeadbeef);
        // With a timeout of 0 a full queue refuses at once, with the same error as a wait that ran
        // out.
        EXPECT_FALSE(Write(queue.writer, "no wait"));
        EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);

        const HANDLE thread = Start([=] { return ErrorOf(Write(queue.writer, "second", 300)); });
        ASSERT_TRUE(Blocked(1));
        AdvanceClock(299);
        EXPECT_TRUE(Running(thread));
        if (c.readBeforeDeadline)
            EXPECT_EQ(Read(queue.reader).text(), "first");
        else
            AdvanceClock(1);
        EXPECT_EQ(Join(thread), c.result);
        // One message is left either way, but not the same one: the first when the write timed
        // out, the second when the read made room for it.
        EXPECT_EQ(Info(queue.reader).dwCurrentMessages, c.messagesAfter);
        if (c.readBeforeDeadline) {
            EXPECT_EQ(Read(queue.reader).text(), "second");
        }
    }
}

TEST_F(MsgQueueTest, WaitForQueueOrStopEventTellsWithoutTaking)
{
    const Ends queue = Unnamed();
    const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The order gives the result: WAIT_OBJECT_0 stands for the queue and WAIT_OBJECT_0 + 1 for the
    // stop event.
    const HANDLE both[2] = {queue.reader, stop};
    const auto waiter = [&] {
        // The inner lambda copies the array of handles, so the thread does not refer to the test's
        // local variables.
        return Start([=] { return WaitForMultipleObjects(2, both, FALSE, INFINITE); });
    };

    const HANDLE first = waiter();
    ASSERT_TRUE(Blocked(1));
    ASSERT_TRUE(Write(queue.writer, "wake"));
    EXPECT_EQ(Join(first), WAIT_OBJECT_0);

    // Waiting for a reading end tells that a message is there but does not take it. The handle
    // stays signalled until Read empties the queue.
    EXPECT_EQ(WaitForSingleObject(queue.reader, 0), WAIT_OBJECT_0) << "the wait took the message";
    EXPECT_EQ(Read(queue.reader).text(), "wake");
    EXPECT_EQ(WaitForSingleObject(queue.reader, 0), WAIT_TIMEOUT);

    // The queue is empty again, so this waiter can be woken by nothing but the event.
    const HANDLE second = waiter();
    ASSERT_TRUE(Blocked(1));
    ASSERT_TRUE(SetEvent(stop));
    EXPECT_EQ(Join(second), WAIT_OBJECT_0 + 1);
    CloseHandle(stop);
}

TEST_F(MsgQueueTest, WritingEndIsSignalledWhileThereIsRoom)
{
    // A writing end is signalled while a write would find room, the reverse of a reading end. With
    // a limit of 1, a single message switches it off and a read switches it on.
    const Ends queue = Unnamed(1);
    EXPECT_EQ(WaitForSingleObject(queue.writer, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(Write(queue.writer, "fills it"));
    EXPECT_EQ(WaitForSingleObject(queue.writer, 0), WAIT_TIMEOUT);

    const HANDLE thread = Start([=] { return WaitForSingleObject(queue.writer, INFINITE); });
    ASSERT_TRUE(Blocked(1));
    ASSERT_TRUE(Read(queue.reader).ok);
    EXPECT_EQ(Join(thread), WAIT_OBJECT_0);
}

TEST_F(MsgQueueTest, ReaderSeesABrokenQueueOnceItIsEmpty)
{
    // A message written before the writer closed can still be read. Once the queue is empty, the
    // flag decides whether the reader is told of the break or sees an ordinary empty queue.
    const struct {
        const char* name;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {.name = "broken", .flags = 0, .error = ERROR_PIPE_NOT_CONNECTED},
        {.name = "broken allowed", .flags = MSGQUEUE_ALLOW_BROKEN, .error = ERROR_TIMEOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ends queue = Unnamed(0, c.flags);
        ASSERT_TRUE(Write(queue.writer, "last words"));
        ASSERT_TRUE(CloseHandle(queue.writer));

        EXPECT_EQ(Read(queue.reader).text(), "last words");
        const ReadResult after = Read(queue.reader);
        EXPECT_FALSE(after.ok);
        EXPECT_EQ(after.error, c.error);
        EXPECT_EQ(after.read, 0xdeadbeef);
    }
}

TEST_F(MsgQueueTest, ClosingTheLastWriterWakesABlockedReader)
{
    const Ends queue = Unnamed();
    const HANDLE thread = Start([=] {
        char buffer[kMessageSize];
        DWORD read = 0;
        DWORD flags = 0;
        // The wait has no deadline, so the closing of the last writer is what must wake it. Had it
        // gone unnoticed, Join would fail the test after its bounded wait.
        return ErrorOf(ReadMsgQueue(queue.reader, buffer, sizeof(buffer), &read, INFINITE, &flags));
    });
    ASSERT_TRUE(Blocked(1));
    ASSERT_TRUE(CloseMsgQueue(queue.writer));
    EXPECT_EQ(Join(thread), ERROR_PIPE_NOT_CONNECTED);
}

TEST_F(MsgQueueTest, WriterSeesABrokenQueue)
{
    // A limit of 1 makes the second write block, so the closing of the reader reaches a writer
    // that is waiting for room.
    const Ends queue = Unnamed(1);
    ASSERT_TRUE(Write(queue.writer, "fills it"));
    const HANDLE thread = Start([=] { return ErrorOf(Write(queue.writer, "blocked", INFINITE)); });
    ASSERT_TRUE(Blocked(1));
    ASSERT_TRUE(CloseMsgQueue(queue.reader));
    EXPECT_EQ(Join(thread), ERROR_PIPE_NOT_CONNECTED);

    // A write begun after the break gets the same error at once, with no wait.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Write(queue.writer, "no one reads"));
    EXPECT_EQ(GetLastError(), ERROR_PIPE_NOT_CONNECTED);
}

// A queue counts as broken when an end has gone, not when one has yet to come: the lone reader
// gets a plain timeout, and the lone writer can leave a message for a reader to come.
TEST_F(MsgQueueTest, QueueWithoutWritersYetIsNotBroken)
{
    MSGQUEUEOPTIONS read = Options(TRUE);
    const HANDLE reader = Keep(CreateMsgQueue(u"Early", &read));
    const ReadResult result = Read(reader);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, ERROR_TIMEOUT);

    MSGQUEUEOPTIONS write = Options(FALSE);
    const HANDLE writer = Keep(CreateMsgQueue(u"Late", &write));
    EXPECT_TRUE(Write(writer, "for later"));
}

TEST_F(MsgQueueTest, TerminateThreadInterruptsABlockedReadOrWrite)
{
    const Ends queue = Unnamed(1);
    // The exit code must be the 71 given to TerminateThread; an error returned by the body would
    // mean that the read ended by itself.
    const HANDLE reader = Start([=] { return Read(queue.reader, kMessageSize, INFINITE).error; });
    ASSERT_TRUE(Blocked(1));
    ASSERT_TRUE(TerminateThread(reader, 71));
    EXPECT_EQ(Join(reader), 71u);

    // Fills the queue again for the second half. It also shows that the terminated reader is no
    // longer waiting to take a message.
    ASSERT_TRUE(Write(queue.writer, "fills it"));
    const HANDLE writer = Start([=] { return ErrorOf(Write(queue.writer, "blocked", INFINITE)); });
    ASSERT_TRUE(Blocked(1));
    ASSERT_TRUE(TerminateThread(writer, 72));
    EXPECT_EQ(Join(writer), 72u);
    // The one message is the one that filled the queue.
    EXPECT_EQ(Info(queue.reader).dwCurrentMessages, 1u) << "the terminated write added its message";
}
