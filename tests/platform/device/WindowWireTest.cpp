/*
 * Exercises the window protocol between processes from both of its ends, by writing messages field
 * by field and reading back what comes out. In WindowServerTest a WindowServer runs inside the
 * test: requests go in through Ask, notes through Tell, and its pushes land in two recorded lists.
 * A send travels as a note to the service, a push to the process that must run it, an answer note
 * back and an answer push to the sender, matched by tokens. MessageLinkTest holds the client's
 * end, where a push lands in a thread's queue and its answer leaves as a note. Two further tests
 * join a RemoteWindowTable to a socket pair, and one asks a whole DeviceServer.
 */
#include "platform/device/wire/WindowWire.h"
#include "platform/base/errors.h"
#include "platform/device/local/LocalWindowTable.h"
#include "platform/device/remote/MessageLink.h"
#include "platform/device/remote/RemoteWindowTable.h"
#include "platform/device/remote/WindowControl.h"
#include "platform/device/service/DeviceServer.h"
#include "platform/device/service/WindowServer.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/device/wire/SocketChannel.h"
#include "platform/kernel/thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <thread>

using namespace platform;
using namespace platform::wire;

namespace {

constexpr DWORD kFirstProcess = 0x10000;
constexpr DWORD kSecondProcess = 0x20000;
// Thread ids are each process's own: both processes have this one.
constexpr DWORD kThread = 0x100;
// A handle the tests count on no table having given out, used wherever a window must be missing.
constexpr HWND kNoWindow = 0x7FFFFFF0;
constexpr UINT kPing = WM_USER + 1;

// One push as the service handed it over: the process it is addressed to, and the whole message,
// with the service's byte at index 0 and the kind of push at index 1.
struct Push {
    DWORD process = 0;
    std::vector<uint8_t> bytes;
};

// A send as the service pushes it to the window's process.
struct PushedSend {
    uint64_t token = 0;
    DWORD thread = 0;
    HWND window = 0;
    UINT message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    MessageCargo cargo;
    bool notify = false;
    std::optional<HostedProcedure> procedure;
};

// Reads the fields in the order they are on the wire. The chain stops at the first one that fails,
// and a wrong service, a wrong kind or a byte left over also gives nullopt, so a test that gets a
// value knows the whole push was well formed.
std::optional<PushedSend> ReadSendPush(const std::vector<uint8_t>& bytes)
{
    WireReader reader(bytes);
    uint8_t service = 0;
    uint8_t kind = 0;
    uint8_t notify = 0;
    PushedSend sent;
    if (!reader.U8(service) || service != uint8_t(DeviceServiceId::Windows) || !reader.U8(kind) ||
        kind != uint8_t(WindowPush::Send) || !reader.U64(sent.token) || !reader.U32(sent.thread) ||
        !reader.U32(sent.window) || !reader.U32(sent.message) || !reader.U64(sent.wParam) ||
        !reader.I64(sent.lParam) || !ReadCargo(reader, sent.cargo) || !reader.U8(notify) ||
        !reader.Optional(sent.procedure, ReadProcedure) || !reader.AtEnd())
        return std::nullopt;
    // The flag was read as a plain byte, so a value other than zero counts as a notification.
    sent.notify = notify != 0;
    return sent;
}

// The token and result of a process's answer note.
std::optional<std::pair<uint64_t, int64_t>> ReadAnswerNote(std::span<const uint8_t> bytes)
{
    WireReader reader(bytes);
    uint8_t service = 0;
    uint8_t kind = 0;
    uint64_t token = 0;
    int64_t result = 0;
    // AtEnd comes last: a note with extra bytes after the result is no answer note to these tests.
    if (!reader.U8(service) || service != uint8_t(DeviceServiceId::Windows) || !reader.U8(kind) ||
        kind != uint8_t(WindowNote::Answer) || !reader.U64(token) || !reader.I64(result) || !reader.AtEnd())
        return std::nullopt;
    return std::pair(token, result);
}

// An answer pushed back to a sender.
struct AnswerPush {
    uint64_t token = 0;
    int64_t result = 0;
    // Tells a zero result for a window that did not exist from a zero given for another reason.
    bool windowGone = false;
    // Lets a test compare a whole answer at once. A field left out of the expected value takes its
    // default, so leaving out windowGone expects it to be false.
    bool operator==(const AnswerPush&) const = default;
};

std::optional<AnswerPush> ReadAnswerPush(std::span<const uint8_t> bytes)
{
    WireReader reader(bytes);
    uint8_t service = 0;
    uint8_t kind = 0;
    AnswerPush answer;
    if (!reader.U8(service) || service != uint8_t(DeviceServiceId::Windows) || !reader.U8(kind) ||
        kind != uint8_t(WindowPush::Answer) || !reader.U64(answer.token) || !reader.I64(answer.result) ||
        !reader.Flag(answer.windowGone) || !reader.AtEnd())
        return std::nullopt;
    return answer;
}

// Writes a send note as a client would. The 32-bit zero after the token sits where the push has
// its thread. The wParam of 5 and lParam of -6 are fixed so that a test can look for them at the
// other end; the negative one shows that the sign survives.
WireWriter SendNote(uint64_t token, HWND window, UINT message, const MessageCargo& cargo = {},
                    bool notify = false, std::optional<HostedProcedure> procedure = std::nullopt)
{
    WireWriter note = ServiceMessage(WindowNote::Send);
    note.U64(token).U32(0).U32(window).U32(message).U64(5).I64(-6);
    WriteCargo(note, cargo);
    note.U8(notify);
    note.Optional(procedure, WriteProcedure);
    return note;
}

WireWriter AnswerNote(uint64_t token, int64_t result)
{
    WireWriter note = ServiceMessage(WindowNote::Answer);
    note.U64(token).I64(result);
    return note;
}

// The length comes from the view, so no terminating zero is included: "abc" gives three bytes.
std::vector<std::byte> BytesOf(std::string_view text)
{
    const auto* first = reinterpret_cast<const std::byte*>(text.data());
    return {first, first + text.size()};
}

// Copied data that makes a note of size bytes, the service's byte included,
// out of one that carries no data.
MessageCargo CopyDataFilling(size_t size, const WireWriter& withoutData)
{
    // The note without data already has its length field, so what is missing is data alone: for a
    // note of 100 bytes out of one of 60, 40 bytes are added. The size must not be below that of
    // the empty note, or the unsigned subtraction wraps round to a huge count.
    return MessageCargo::CopyData(1, std::vector<std::byte>(size - withoutData.data().size()));
}

// The record's processId stays zero here, because the service takes the owner of a new window from
// the caller and not from the request.
WireWriter AddRequest(const RECT& rect)
{
    WindowRecord record;
    record.className = u"Probe";
    record.rect = rect;
    record.threadId = kThread;
    WireWriter request = ServiceMessage(WindowCall::Add);
    WriteRecord(request, record);
    return request;
}

// The window service served inside the test, with a virtual clock: what it
// pushes to the processes the test counts as linked is recorded.
class WindowServerTest : public ::testing::Test {
protected:
    // The callback stands in for the links to the processes: what it returns tells the server
    // whether the push found a linked process. The clock starts at 0 and moves when a test
    // advances it.
    WindowServerTest()
        : clock_(std::make_shared<Clock>(ClockMode::Virtual, 0)),
          server_(clock_, [this](DWORD process, std::vector<uint8_t> push) { return Record(process, push); })
    {
    }

    // The server expects a reader that stands at the kind of call, so the service's byte in front
    // is skipped. The request must therefore hold at least that one byte. A caller of 0 is a tool
    // and not a process.
    std::vector<uint8_t> Ask(DWORD caller, const WireWriter& request)
    {
        WireReader reader(std::span(request.data()).subspan(1));
        return server_.Answer(caller, reader);
    }

    // Like Ask, for a note, which has no answer: its effects show in the recorded pushes or in the
    // table.
    void Tell(DWORD caller, const WireWriter& note)
    {
        WireReader reader(std::span(note.data()).subspan(1));
        server_.Note(caller, reader);
    }

    // Every push but those that tell a process of its windows' facts.
    std::vector<Push> TakePushes()
    {
        std::lock_guard held(mutex_);
        // Taking leaves the list empty, so a second call returns just what was pushed in between.
        return std::exchange(pushes_, {});
    }
    // Facts are kept apart because making or changing a window causes them; in the other list they
    // would upset the counts of tests about sends and posts.
    std::vector<Push> TakeFactsPushes()
    {
        std::lock_guard held(mutex_);
        return std::exchange(factsPushes_, {});
    }

    // Waits (in real time: the push comes from another thread of the test)
    // for the next push.
    Push NextPush()
    {
        std::unique_lock held(mutex_);
        // The condition is checked before the wait, so a push that came before the call is not
        // missed. The wait releases the mutex, which Record needs to add the push.
        EXPECT_TRUE(pushed_.wait_for(held, std::chrono::seconds(10), [&] { return !pushes_.empty(); }));
        // Reached after a time-out, which the expectation above has already reported. The empty
        // push cannot be read as a send, so the caller's own check fails too.
        if (pushes_.empty())
            return {};
        Push push = std::move(pushes_.front());
        pushes_.erase(pushes_.begin());
        return push;
    }

    // From here on Record refuses pushes to the process, as if its connection had closed. The
    // server is not told; a test does that with ProcessLeft.
    void Unlink(DWORD process)
    {
        std::lock_guard held(mutex_);
        linked_.erase(process);
    }

    // Puts the window straight into the served table, without a request, so it can belong to a
    // process that is not linked or is not the caller. With no parent given the window is a
    // top-level one. All windows made here are visible and lie at (0,0)-(10,10), so top-level ones
    // cover each other.
    HWND AddWindow(DWORD process, DWORD thread, HWND parent = 0)
    {
        WindowRecord record;
        record.className = u"Probe";
        record.rect = {0, 0, 10, 10};
        record.style = WS_VISIBLE | (parent ? WS_CHILD : 0);
        record.parent = parent;
        record.threadId = thread;
        record.processId = process;
        return server_.table().Add(std::move(record));
    }

    LocalWindowTable& table() { return server_.table(); }

    std::shared_ptr<Clock> clock_;

private:
    // Called by the server on whichever thread caused the push. Returning false means the process
    // is not linked, and nothing is recorded then.
    bool Record(DWORD process, std::vector<uint8_t> push)
    {
        {
            std::lock_guard held(mutex_);
            if (!linked_.contains(process))
                return false;
            // The size is checked first because the kind is the second byte. This must be worked
            // out before the push is moved into a list.
            const bool facts = push.size() > 1 && (push[1] == uint8_t(WindowPush::Facts) ||
                                                   push[1] == uint8_t(WindowPush::Forget) ||
                                                   push[1] == uint8_t(WindowPush::UntitledFacts));
            (facts ? factsPushes_ : pushes_).push_back({process, std::move(push)});
        }
        // Done after the lock is released, so that a thread woken in NextPush can take the mutex
        // at once.
        pushed_.notify_all();
        return true;
    }

    // Guards linked_ and both lists of pushes, since a tool's send runs on a second thread while
    // the test's thread reads them.
    std::mutex mutex_;
    std::condition_variable pushed_;
    // Process 0x30000, which some tests use as a third one, is left out on purpose: pushes to it
    // fail.
    std::set<DWORD> linked_{kFirstProcess, kSecondProcess};
    std::vector<Push> pushes_;
    std::vector<Push> factsPushes_;

protected:
    // Declared last so that it is built after the clock, the mutex and the lists its callback
    // uses, and destroyed before them. Moving it up would let a push reach members that do not
    // exist yet or any more.
    WindowServer server_;
};

} // namespace

TEST_F(WindowServerTest, ASendGoesToTheWindowsProcessAndItsAnswerBackToTheSender)
{
    const HWND window = AddWindow(kSecondProcess, kThread);
    // 77 is the sender's own token. The push to the window's process has a token to be used in the
    // answer, and the service must turn that one back into 77 for the sender.
    Tell(kFirstProcess, SendNote(77, window, WM_COPYDATA, MessageCargo::CopyData(9, BytesOf("abc"))));

    auto pushes = TakePushes();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].process, kSecondProcess);
    const auto sent = ReadSendPush(pushes[0].bytes);
    ASSERT_TRUE(sent);
    EXPECT_NE(sent->token, 0u);
    EXPECT_EQ(sent->thread, kThread);
    EXPECT_EQ(sent->window, window);
    EXPECT_EQ(sent->message, WM_COPYDATA);
    EXPECT_EQ(sent->wParam, 5u);
    EXPECT_EQ(sent->lParam, -6);
    ASSERT_EQ(sent->cargo.kind(), MessageCargo::Kind::CopyData);
    EXPECT_EQ(sent->cargo.copyDataTag(), 9u);
    EXPECT_EQ(sent->cargo.bytes(), BytesOf("abc"));
    EXPECT_FALSE(sent->notify);

    // The token is right but the process is not: the sender tries to answer its own send. The
    // service must check who answers as well as the token.
    Tell(kFirstProcess, AnswerNote(sent->token, 1));
    EXPECT_TRUE(TakePushes().empty()) << "only the process the send went to answers it";

    Tell(kSecondProcess, AnswerNote(sent->token, 42));
    pushes = TakePushes();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].process, kFirstProcess);
    EXPECT_EQ(ReadAnswerPush(pushes[0].bytes), (AnswerPush{.token = 77, .result = 42}));

    // The first answer used the token up, so the same process answering again with another result
    // must not reach the sender.
    Tell(kSecondProcess, AnswerNote(sent->token, 43));
    EXPECT_TRUE(TakePushes().empty()) << "a send is answered once";
}

TEST_F(WindowServerTest, ACallOfAProcedureGoesToTheThreadThatSetItAndItsAnswerBack)
{
    const HWND window = AddWindow(kSecondProcess, kThread);
    // The host is a process and a thread other than the window's: the window is on thread 0x100 of
    // the second process, the procedure on 0x101 of the first. A service that went by the window
    // would be caught by both numbers.
    const HostedProcedure procedure{.host = {kFirstProcess, kThread + 1}, .address = 0x1234};
    // The window's own process is the caller here, so the roles are the reverse of a plain send:
    // the call goes out to the first process and the answer comes back to the second.
    Tell(kSecondProcess, SendNote(31, window, kPing, {}, false, procedure));

    auto pushes = TakePushes();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].process, kFirstProcess);
    const auto sent = ReadSendPush(pushes[0].bytes);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->thread, kThread + 1);
    EXPECT_EQ(sent->window, window);
    EXPECT_EQ(sent->procedure, procedure);

    Tell(kSecondProcess, AnswerNote(sent->token, 1));
    EXPECT_TRUE(TakePushes().empty()) << "the window's process did not get the call, so it cannot answer it";
    Tell(kFirstProcess, AnswerNote(sent->token, 7));
    pushes = TakePushes();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].process, kSecondProcess);
    EXPECT_EQ(ReadAnswerPush(pushes[0].bytes), (AnswerPush{.token = 31, .result = 7}));
}

TEST_F(WindowServerTest, AProcessThatLeavesTakesItsProceduresOutOfOtherWindowsChains)
{
    const HWND window = AddWindow(kSecondProcess, kThread);
    // What the table reports when no other procedure is set: the window's own process and thread,
    // with address 0.
    const HostedProcedure own{.host = {kSecondProcess, kThread}, .address = 0};
    const HostedProcedure first{.host = {kFirstProcess, kThread}, .address = 0x10};
    const HostedProcedure third{.host = {0x30000, kThread}, .address = 0x30};
    // Setting a procedure returns the one that was in front until then, which is the window's own
    // for an empty chain, and then the one set before.
    EXPECT_EQ(table().SetHostedProcedure(window, first), own);
    EXPECT_EQ(table().SetHostedProcedure(window, third), first);

    // The chain is first, third at this point. The process that leaves was never linked, and still
    // its entry must go, while the one before it stays.
    server_.ProcessLeft(0x30000);
    EXPECT_EQ(table().Get(window)->procedures, std::vector{first});
    server_.ProcessLeft(kFirstProcess);
    EXPECT_TRUE(table().Get(window)->procedures.empty());
    // With no such window there is no earlier procedure to return, and nullopt keeps that apart
    // from the window's own one.
    EXPECT_EQ(table().SetHostedProcedure(kNoWindow, first), std::nullopt);
}

TEST_F(WindowServerTest, SettingAProcedureAlreadyInTheChainCutsTheChainBackToIt)
{
    const HWND window = AddWindow(kSecondProcess, kThread);
    const HostedProcedure own{.host = {kSecondProcess, kThread}, .address = 0};
    const HostedProcedure first{.host = {kFirstProcess, kThread}, .address = 0x10};
    const HostedProcedure second{.host = {kFirstProcess, kThread}, .address = 0x20};
    const HostedProcedure third{.host = {0x30000, kThread}, .address = 0x30};
    // Leaves the chain as first, second, third, with third in front.
    for (const auto& procedure : {first, second, third})
        table().SetHostedProcedure(window, procedure);

    // Setting first again does not add it a second time. Third was in front and is returned;
    // second and third are cut off, and first alone remains.
    EXPECT_EQ(table().SetHostedProcedure(window, first), third);
    EXPECT_EQ(table().Get(window)->procedures, std::vector{first});
    EXPECT_EQ(table().SetHostedProcedure(window, third), first);
    // The window's own procedure is not stored: setting it empties the chain, as the next line
    // checks, and doing so once more returns the own one, since nothing else is in front.
    EXPECT_EQ(table().SetHostedProcedure(window, own), third);
    EXPECT_TRUE(table().Get(window)->procedures.empty());
    EXPECT_EQ(table().SetHostedProcedure(window, own), own);
}

TEST_F(WindowServerTest, ANotificationIsPushedWithoutWaitingForAnAnswer)
{
    const HWND window = AddWindow(kSecondProcess, kThread);
    Tell(kFirstProcess, SendNote(0, window, kPing, {}, true));
    const auto pushes = TakePushes();
    ASSERT_EQ(pushes.size(), 1u);
    const auto sent = ReadSendPush(pushes[0].bytes);
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->notify);
    // A notification keeps token 0, as no answer will have to be matched to it.
    EXPECT_EQ(sent->token, 0u);
}

TEST_F(WindowServerTest, ASendNobodyWillAnswerIsAnsweredWithZeroAtOnce)
{
    // The sender asked the table for nothing: the answer says whether the
    // window was there at all.
    const struct {
        const char* name;
        // A function, so that a row's window is made when the row runs, and not for all rows while
        // the list is being built.
        std::function<HWND()> window;
        bool windowGone;
    } cases[] = {
        {.name = "a window that is gone", .window = [] { return kNoWindow; }, .windowGone = true},
        {.name = "a window of a process that is not linked",
         .window = [&] { return AddWindow(0x30000, kThread); },
         .windowGone = false},
        {.name = "the desktop window, of no thread",
         .window = [&] { return table().root(); },
         .windowGone = false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Tell(kFirstProcess, SendNote(5, row.window(), kPing));
        const auto pushes = TakePushes();
        // Exactly one push, and it goes to the sender. The answer must not wait for anybody, since
        // no process is there to give one.
        ASSERT_EQ(pushes.size(), 1u);
        EXPECT_EQ(pushes[0].process, kFirstProcess);
        EXPECT_EQ(ReadAnswerPush(pushes[0].bytes),
                  (AnswerPush{.token = 5, .result = 0, .windowGone = row.windowGone}));
    }
}

TEST_F(WindowServerTest, ASendWhosePushWouldNotFitAFrameIsAnsweredWithZeroAndGoesNowhere)
{
    const HWND window = AddWindow(kSecondProcess, kThread);
    // Measured first, with an empty block of data, so that the rows can fill a note up to an exact
    // size.
    const WireWriter withoutData = SendNote(5, window, WM_COPYDATA, MessageCargo::CopyData(1, {}));
    const struct {
        const char* name;
        size_t noteSize;
        DWORD pushedTo;
    } cases[] = {
        {.name = "a push that just fits", .noteSize = kMaxSendNoteSize, .pushedTo = kSecondProcess},
        {.name = "a byte more", .noteSize = kMaxSendNoteSize + 1, .pushedTo = kFirstProcess},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Tell(kFirstProcess, SendNote(5, window, WM_COPYDATA, CopyDataFilling(row.noteSize, withoutData)));
        const auto pushes = TakePushes();
        ASSERT_EQ(pushes.size(), 1u);
        // In both rows one push comes out, and its addressee tells what it is: the send itself
        // when it goes to the window's process, or the zero answer when it goes back to the
        // sender.
        EXPECT_EQ(pushes[0].process, row.pushedTo);
        // The limit for a send is set on the note, but a frame has to hold the push made out of
        // it. This checks that the largest permitted note still gives a push that fits.
        EXPECT_LE(pushes[0].bytes.size(), kMaxFrameSize);
    }
}

TEST_F(WindowServerTest, ARectangleTooWideForALongIsRefusedAndTheTableGoesOnServing)
{
    // Reads the status and ignores what follows, as answers differ in what they hold after it. It
    // uses EXPECT because an ASSERT cannot be used in a function that returns a value.
    const auto statusOf = [](const std::vector<uint8_t>& answer) {
        WireReader reader(answer);
        uint32_t status = 0;
        EXPECT_TRUE(reader.U32(status));
        return status;
    };
    // The frames that brought the service down: the root, a window of no
    // size, and a rectangle whose right lies far below its left.
    EXPECT_EQ(statusOf(Ask(kFirstProcess, ServiceMessage(WindowCall::Root))), ERROR_SUCCESS);
    const auto added = Ask(kFirstProcess, AddRequest({0, 0, 0, 0}));
    WireReader addedReader(added);
    uint32_t status = 0;
    HWND window = 0;
    ASSERT_TRUE(addedReader.U32(status) && addedReader.U32(window) && addedReader.AtEnd());
    ASSERT_EQ(status, ERROR_SUCCESS);
    WireWriter setRect = ServiceMessage(WindowCall::SetRect);
    setRect.U32(window);
    // The width here is -2147483632 - 33554432 = -2181038064, below the smallest 32-bit value of
    // -2147483648. The subtraction would overflow, so the rectangle must be refused before anybody
    // works out its width.
    WriteRect(setRect, {0x02000000, 0, INT_MIN + 0x10, 0});
    EXPECT_EQ(Ask(kFirstProcess, setRect), StatusAnswer(ERROR_INVALID_PARAMETER));
    // The same in the other direction: INT_MAX - INT_MIN is 4294967295, about twice what a signed
    // 32-bit width can hold.
    EXPECT_EQ(Ask(kFirstProcess, AddRequest({INT_MIN, 0, INT_MAX, 10})),
              StatusAnswer(ERROR_INVALID_PARAMETER));

    WireWriter screenRect = ServiceMessage(WindowCall::ScreenRect);
    screenRect.U32(window);
    const auto answer = Ask(kFirstProcess, screenRect);
    WireReader reader(answer);
    std::optional<RECT> rect;
    ASSERT_TRUE(reader.U32(status) && reader.Optional(rect, ReadRect) && reader.AtEnd());
    EXPECT_EQ(status, ERROR_SUCCESS);
    ASSERT_TRUE(rect);
    // The window was added with all four sides 0, so a right side of 0 shows that the refused
    // rectangle was not stored.
    EXPECT_EQ(rect->right, 0) << "the window is as it was";
    // Just the window added above: the refused Add made none, and the root is not part of the
    // listing.
    EXPECT_EQ(table().List().size(), 1u);
}

// What a push tells a process of one of its windows.
struct FactsTold {
    DWORD process = 0;
    WindowPush kind{};
    HWND window = 0;
    DWORD style = 0;
    RECT rect{};
    HWND owner = 0;
};

// Reads pushes of the kinds Facts and Forget. A reading failure is reported with EXPECT and the
// loop goes on, so the result has as many entries as there were pushes.
std::vector<FactsTold> ReadFactsPushes(const std::vector<Push>& pushes)
{
    std::vector<FactsTold> told;
    for (const Push& push : pushes) {
        WireReader reader(push.bytes);
        uint8_t service = 0;
        uint8_t kind = 0;
        FactsTold one{.process = push.process};
        WindowFacts facts;
        EXPECT_TRUE(reader.U8(service) && reader.U8(kind));
        one.kind = WindowPush(kind);
        if (one.kind == WindowPush::Facts) {
            EXPECT_TRUE(ReadFacts(reader, facts) && reader.AtEnd());
            one.window = facts.handle;
            one.style = facts.style;
            one.rect = facts.rect;
            one.owner = facts.owner;
        } else {
            // A push of this kind holds the window's handle and nothing more, so style, rectangle
            // and owner stay zero, as they do in the expected entries.
            EXPECT_TRUE(reader.U32(one.window) && reader.AtEnd());
        }
        told.push_back(one);
    }
    return told;
}

TEST_F(WindowServerTest, EveryChangeToAWindowsFactsIsPushedToItsOwnProcessInTheOrderMade)
{
    const HWND top = AddWindow(kFirstProcess, kThread);
    const HWND owned = AddWindow(kFirstProcess, kThread);
    const HWND othersChild = AddWindow(kSecondProcess, kThread, top);
    // Also empties the list, so that the second reading below starts with the first change.
    auto made = ReadFactsPushes(TakeFactsPushes());
    ASSERT_EQ(made.size(), 3u) << "each window made is told to its process";
    EXPECT_EQ(made[2].process, kSecondProcess);
    EXPECT_EQ(made[2].window, othersChild);

    WireWriter disable = ServiceMessage(WindowCall::ChangeStyle);
    // After the window come the style bits to set and then those to clear: here WS_DISABLED is set
    // and nothing is cleared.
    disable.U32(top).U32(WS_DISABLED).U32(0);
    WireWriter own = ServiceMessage(WindowCall::SetOwner);
    own.U32(owned).U32(top);
    // Another process's calls change the first one's windows.
    ASSERT_EQ(Ask(kSecondProcess, disable)[0], ERROR_SUCCESS);
    ASSERT_EQ(Ask(kSecondProcess, disable)[0], ERROR_SUCCESS) << "no change, nothing told";
    ASSERT_EQ(Ask(kSecondProcess, own)[0], ERROR_SUCCESS);
    // From here the table is changed directly and not by a request. The pushes must come all the
    // same, so they depend on the change and not on the way it was asked for.
    ASSERT_TRUE(table().SetRect(top, RECT{5, 5, 20, 30}));
    ASSERT_TRUE(table().PlaceInZOrder(top, HWND_TOP)) << "the z-order is no fact";
    // One call that gives three pushes: the child is forgotten, the owned window loses its owner,
    // and the window itself is forgotten. With the three changes before it that makes six.
    table().RemoveTree(top);

    const auto told = ReadFactsPushes(TakeFactsPushes());
    constexpr DWORD kShown = WS_VISIBLE;
    const std::vector<FactsTold> expected{
        {kFirstProcess, WindowPush::Facts, top, kShown | WS_DISABLED, {0, 0, 10, 10}, 0},
        {kFirstProcess, WindowPush::Facts, owned, kShown, {0, 0, 10, 10}, top},
        {kFirstProcess, WindowPush::Facts, top, kShown | WS_DISABLED, {5, 5, 20, 30}, 0},
        // Children go first; an owned window loses its owner before the
        // owner goes.
        {kSecondProcess, WindowPush::Forget, othersChild},
        {kFirstProcess, WindowPush::Facts, owned, kShown, {0, 0, 10, 10}, 0},
        {kFirstProcess, WindowPush::Forget, top},
    };
    ASSERT_EQ(told.size(), expected.size());
    // Compared entry by entry, with the index in the trace, so that a failure names the push and
    // the field that differ.
    for (size_t i = 0; i < told.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(told[i].process, expected[i].process);
        EXPECT_EQ(told[i].kind, expected[i].kind);
        EXPECT_EQ(told[i].window, expected[i].window);
        EXPECT_EQ(told[i].style, expected[i].style);
        EXPECT_EQ(told[i].owner, expected[i].owner);
        EXPECT_EQ(std::tie(told[i].rect.left, told[i].rect.top, told[i].rect.right, told[i].rect.bottom),
                  std::tie(expected[i].rect.left, expected[i].rect.top, expected[i].rect.right,
                           expected[i].rect.bottom));
    }
}

TEST_F(WindowServerTest, AWindowWhoseTitleNoPushCarriesIsToldWithoutIt)
{
    const HWND window = AddWindow(kFirstProcess, kThread);
    // Throws away the push made when the window was added, so that the one for the title stands
    // alone.
    TakeFactsPushes();
    // The title alone takes about a whole frame, as each of its characters is two bytes, which
    // leaves no room for the other facts.
    ASSERT_TRUE(table().SetTitle(window, std::u16string(kMaxFrameSize / 2, u'x')));
    const auto pushes = TakeFactsPushes();
    ASSERT_EQ(pushes.size(), 1u);
    WireReader reader(pushes[0].bytes);
    uint8_t service = 0;
    uint8_t kind = 0;
    WindowFacts facts;
    // This kind has the same layout as a push of facts, with an empty title, so ReadFacts reads it
    // to its end.
    ASSERT_TRUE(reader.U8(service) && reader.U8(kind) && ReadFacts(reader, facts) && reader.AtEnd());
    EXPECT_EQ(kind, uint8_t(WindowPush::UntitledFacts)) << "the process asks the table for the title";
    EXPECT_EQ(facts.handle, window);
    EXPECT_EQ(facts.title, u"");
    EXPECT_EQ(facts.threadId, kThread);
}

TEST_F(WindowServerTest, AToolMakesNoWindow)
{
    // Caller 0 has no process the window could belong to. The request is well formed, so the
    // status is ERROR_NOT_SUPPORTED and not the one for a bad parameter.
    EXPECT_EQ(Ask(0, AddRequest({0, 0, 10, 10})), StatusAnswer(ERROR_NOT_SUPPORTED));
    EXPECT_TRUE(table().List().empty());
}

TEST_F(WindowServerTest, AProcessThatLeavesTakesItsWindowsAndAnswersWhatWasSentToIt)
{
    const HWND top = AddWindow(kSecondProcess, kThread);
    const HWND child = AddWindow(kSecondProcess, kThread, top);
    // Belongs to the process that stays, but its parent does not, so it must go together with the
    // parent.
    const HWND othersChild = AddWindow(kFirstProcess, kThread, top);
    const HWND survivor = AddWindow(kFirstProcess, kThread);
    // Makes the window active so that the test can see the table clear this when the window goes.
    table().SetActive(top);
    Tell(kFirstProcess, SendNote(8, top, kPing));
    // Using at() makes a missing push an exception that fails the test, where an index would read
    // past the end.
    const auto sent = ReadSendPush(TakePushes().at(0).bytes);
    ASSERT_TRUE(sent);

    // Done before ProcessLeft, so that what the service tries to push to the leaving process
    // fails, as it would over a closed link.
    Unlink(kSecondProcess);
    server_.ProcessLeft(kSecondProcess);

    const auto pushes = TakePushes();
    ASSERT_EQ(pushes.size(), 2u);
    // The window that stays had been under the one that left: its thread
    // is told it has something to paint.
    EXPECT_EQ(pushes[0].process, kFirstProcess);
    WireReader wake(pushes[0].bytes);
    uint8_t service = 0, kind = 0;
    DWORD thread = 0;
    ASSERT_TRUE(wake.U8(service) && wake.U8(kind) && wake.U32(thread) && wake.AtEnd());
    EXPECT_EQ(kind, uint8_t(WindowPush::PaintChanged));
    EXPECT_EQ(thread, kThread);
    RECT update{};
    bool erase = false;
    ASSERT_TRUE(table().UpdateRegion(survivor, update, erase));
    // Both top-level windows lay at (0,0)-(10,10), so the one that stays is uncovered over its
    // full width of 10.
    EXPECT_EQ(update.right - update.left, 10);
    EXPECT_TRUE(erase);
    EXPECT_EQ(pushes[1].process, kFirstProcess);
    // The send was waiting for an answer the process can no longer give. The sender gets a zero,
    // with windowGone false, because the window was there when the message was sent.
    EXPECT_EQ(ReadAnswerPush(pushes[1].bytes), (AnswerPush{.token = 8, .result = 0}));
    EXPECT_FALSE(table().Exists(top));
    EXPECT_FALSE(table().Exists(child));
    EXPECT_FALSE(table().Exists(othersChild)) << "children go with their parent";
    EXPECT_TRUE(table().Exists(survivor));
    EXPECT_EQ(table().active(), 0u);

    Tell(kSecondProcess, AnswerNote(sent->token, 1));
    EXPECT_TRUE(TakePushes().empty()) << "a send is answered once";
}

TEST_F(WindowServerTest, TheAnswerToASenderThatLeftGoesNowhere)
{
    const HWND window = AddWindow(kSecondProcess, kThread);
    Tell(kFirstProcess, SendNote(9, window, kPing));
    const auto sent = ReadSendPush(TakePushes().at(0).bytes);
    ASSERT_TRUE(sent);
    server_.ProcessLeft(kFirstProcess);
    // The first process is still in linked_, so Record would accept a push to it. That none comes
    // shows that the server itself dropped the send when its sender left.
    Tell(kSecondProcess, AnswerNote(sent->token, 1));
    EXPECT_TRUE(TakePushes().empty());
}

TEST_F(WindowServerTest, PostsAndPaintWakeUpsGoToTheProcessOfTheThread)
{
    const HWND window = AddWindow(kSecondProcess, kThread);
    WireWriter post = ServiceMessage(WindowNote::Post);
    WriteMessage(post,
                 MSG{.hwnd = window, .message = kPing, .wParam = 3, .lParam = -4, .time = 99, .pt = {}});
    Tell(kFirstProcess, post);
    WireWriter lost = ServiceMessage(WindowNote::Post);
    // Posted between the two notes that count, so that the test also shows the service going on
    // after a post it drops.
    WriteMessage(lost,
                 MSG{.hwnd = kNoWindow, .message = kPing, .wParam = 0, .lParam = 0, .time = 0, .pt = {}});
    Tell(kFirstProcess, lost);
    WireWriter paint = ServiceMessage(WindowNote::PaintChanged);
    // A paint note names a process and a thread, because the windows may belong to somebody other
    // than the caller: here the first process wakes a thread of the second.
    WriteThread(paint, {kSecondProcess, kThread});
    Tell(kFirstProcess, paint);

    const auto pushes = TakePushes();
    ASSERT_EQ(pushes.size(), 2u) << "a post to a window that is gone is dropped";
    EXPECT_EQ(pushes[0].process, kSecondProcess);
    WireReader reader(pushes[0].bytes);
    uint8_t service = 0, kind = 0;
    DWORD thread = 0;
    MSG message{};
    // The push has the thread in front of the message. The receiving process needs just its own
    // thread id, since the push was already sent to the right process.
    ASSERT_TRUE(reader.U8(service) && reader.U8(kind) && reader.U32(thread) && ReadMessage(reader, message) &&
                reader.AtEnd());
    EXPECT_EQ(kind, uint8_t(WindowPush::Post));
    EXPECT_EQ(thread, kThread);
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, kPing);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_EQ(message.lParam, -4);
    EXPECT_EQ(message.time, 99u);

    EXPECT_EQ(pushes[1].process, kSecondProcess);
    WireReader wake(pushes[1].bytes);
    ASSERT_TRUE(wake.U8(service) && wake.U8(kind) && wake.U32(thread) && wake.AtEnd());
    EXPECT_EQ(kind, uint8_t(WindowPush::PaintChanged));
    EXPECT_EQ(thread, kThread);
}

TEST_F(WindowServerTest, AToolsSendWaitsForTheAnswer)
{
    const HWND window = AddWindow(kSecondProcess, kThread);
    WireWriter request = ServiceMessage(WindowCall::SendMessage);
    request.U32(window).U32(kPing).U64(3).I64(0).U32(INFINITE).I64(0);
    // A tool's send blocks until it has its answer, so it runs on a thread of its own while the
    // test's thread plays the window's process.
    auto answer = std::async(std::launch::async, [&] { return Ask(0, request); });

    // NextPush and not TakePushes, because the other thread may not have got as far as pushing
    // yet.
    const auto sent = ReadSendPush(NextPush().bytes);
    ASSERT_TRUE(sent);
    Tell(kSecondProcess, AnswerNote(sent->token, 6));

    const auto bytes = answer.get();
    WireReader reader(bytes);
    uint32_t status = 0;
    int64_t result = 0;
    ASSERT_TRUE(reader.U32(status) && reader.I64(result) && reader.AtEnd());
    EXPECT_EQ(status, ERROR_SUCCESS);
    EXPECT_EQ(result, 6);
}

TEST_F(WindowServerTest, AToolsSendTimesOutOnTheDeviceClock)
{
    const HWND window = AddWindow(kSecondProcess, kThread);
    WireWriter request = ServiceMessage(WindowCall::SendMessage);
    // The 100 is the time-out, in units of the device's clock.
    request.U32(window).U32(kPing).U64(3).I64(0).U32(100).I64(0);
    auto answer = std::async(std::launch::async, [&] { return Ask(0, request); });
    const auto sent = ReadSendPush(NextPush().bytes);
    ASSERT_TRUE(sent);
    // The send must be waiting on the clock before it moves. If the clock were advanced earlier, a
    // deadline could be counted from 100 and lie at 200, which this test never reaches, and the
    // send would wait for ever.
    ASSERT_TRUE(clock_->AwaitWaiters(1));
    clock_->Advance(100);

    const auto bytes = answer.get();
    WireReader reader(bytes);
    uint32_t status = 0;
    // A send that timed out has no result, so the answer ends after its status.
    ASSERT_TRUE(reader.U32(status) && reader.AtEnd());
    EXPECT_EQ(status, ERROR_TIMEOUT);
    Tell(kSecondProcess, AnswerNote(sent->token, 1));
    EXPECT_TRUE(TakePushes().empty()) << "the late answer is dropped";
}

TEST_F(WindowServerTest, AToolsPostReachesTheWindowsProcess)
{
    const HWND window = AddWindow(kSecondProcess, kThread);
    // Returns the status of a post by a tool, and checks that the answer holds nothing else.
    const auto post = [&](HWND target) {
        WireWriter request = ServiceMessage(WindowCall::PostMessage);
        request.U32(target).U32(kPing).U64(1).I64(2);
        const auto bytes = Ask(0, request);
        WireReader reader(bytes);
        uint32_t status = 0;
        EXPECT_TRUE(reader.U32(status) && reader.AtEnd());
        return status;
    };
    EXPECT_EQ(post(window), ERROR_SUCCESS);
    const auto pushes = TakePushes();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].process, kSecondProcess);
    // Unlike a post noted by a process, which is dropped without a word, a tool's post is a call,
    // so it can be told that the window does not exist.
    EXPECT_EQ(post(kNoWindow), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(post(table().root()), ERROR_SUCCESS) << "the desktop takes posts and drops them";
    EXPECT_TRUE(TakePushes().empty());
}

TEST_F(WindowServerTest, RequestsThatCannotBeReadAreRefused)
{
    const HWND window = AddWindow(kFirstProcess, kThread);
    const auto call = [](WindowCall which) { return ServiceMessage(which); };
    // The rows cover the ways a request can be malformed: nothing after the service's byte, an
    // unknown number, fields missing or cut short, a byte too many, and flags with a value other
    // than 0 or 1.
    const struct {
        const char* name;
        WireWriter request;
    } cases[] = {
        {.name = "no call",
         .request =
             [] {
                 WireWriter w;
                 w.U8(uint8_t(DeviceServiceId::Windows));
                 return w;
             }()},
        {.name = "an unknown call",
         .request =
             [] {
                 WireWriter w;
                 w.U8(uint8_t(DeviceServiceId::Windows)).U8(200);
                 return w;
             }()},
        {.name = "Get without its window", .request = call(WindowCall::Get)},
        {.name = "Get with a byte too many", .request = std::move(call(WindowCall::Get).U32(window).U8(0))},
        {.name = "Add with a record cut short",
         .request = std::move(call(WindowCall::Add).U32(0).Text(u"Probe"))},
        {.name = "Invalidate with a flag that is neither 0 nor 1",
         .request = std::move(call(WindowCall::Invalidate).U32(window).U8(0).U8(2).U8(0))},
        {.name = "FindTopLevel with a presence flag of 2",
         .request = std::move(call(WindowCall::FindTopLevel).U8(2).U8(0))},
        {.name = "Children of a window given in two bytes",
         .request = std::move(call(WindowCall::Children).U8(1).U8(2))},
        {.name = "a tool's post cut short", .request = std::move(call(WindowCall::PostMessage).U32(window))},
        {.name = "a tool's send without its time-out",
         .request = std::move(call(WindowCall::SendMessage).U32(window).U32(kPing).U64(0).I64(0))},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto bytes = Ask(kFirstProcess, row.request);
        WireReader reader(bytes);
        uint32_t status = 0;
        // The answer is a status alone, also for calls that would otherwise return data after it.
        ASSERT_TRUE(reader.U32(status) && reader.AtEnd());
        EXPECT_EQ(status, ERROR_INVALID_PARAMETER);
        // The one window made at the start is still the only one: the Add that was cut short left
        // nothing behind.
        EXPECT_EQ(table().List().size(), 1u) << "the table is left as it was";
    }
}

TEST_F(WindowServerTest, NotesThatCannotBeReadAreDropped)
{
    const HWND window = AddWindow(kSecondProcess, kThread);
    const auto note = [](WindowNote which) { return ServiceMessage(which); };
    // One row claims 0xFFFFFFF0 bytes of data, 16 short of 4 GiB, and none follow. The count has
    // to be held against what is left in the note before it is used.
    const struct {
        const char* name;
        WireWriter note;
    } cases[] = {
        {.name = "an unknown note",
         .note =
             [] {
                 WireWriter w;
                 w.U8(uint8_t(DeviceServiceId::Windows)).U8(99).U32(1);
                 return w;
             }()},
        {.name = "a send cut short", .note = std::move(note(WindowNote::Send).U64(1).U32(0).U32(window))},
        {.name = "a send of an unknown cargo",
         .note = std::move(
             note(WindowNote::Send).U64(1).U32(0).U32(window).U32(kPing).U64(0).I64(0).U8(9).U8(0))},
        {.name = "a send with data claiming more bytes than follow",
         .note = std::move(note(WindowNote::Send)
                               .U64(1)
                               .U32(0)
                               .U32(window)
                               .U32(WM_COPYDATA)
                               .U64(0)
                               .I64(0)
                               .U8(uint8_t(MessageCargo::Kind::CopyData))
                               .U64(0)
                               .U32(0xFFFFFFF0u))},
        {.name = "a post with a byte too many",
         .note = std::move(note(WindowNote::Post).U32(window).U32(kPing).U64(0).I64(0).U32(0).U8(0))},
        {.name = "an answer cut short", .note = std::move(note(WindowNote::Answer).U64(1))},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The window belongs to a linked process, so a broken send that was taken for a good one
        // would show up as a push.
        Tell(kFirstProcess, row.note);
        EXPECT_TRUE(TakePushes().empty());
    }
}

TEST_F(WindowServerTest, ATableReachedOverAConnectionAnswersAsTheServedOne)
{
    auto ends = FrameSocket::Pair();
    ASSERT_TRUE(ends);
    // Plays the service's loop: one answer for each request, with the first process as the caller
    // whatever the request says. Receive gives nothing once the other end has closed, and that
    // ends the loop.
    std::thread serving([this, end = std::move(ends->second)]() mutable {
        while (auto request = end.Receive()) {
            WireReader reader(*request);
            uint8_t service = 0;
            EXPECT_TRUE(reader.U8(service) && service == uint8_t(DeviceServiceId::Windows));
            end.Send(server_.Answer(kFirstProcess, reader));
        }
    });
    {
        // Lives in a block of its own because its channel holds the other end of the pair. The end
        // has to be closed before the join below, or the serving thread would go on waiting for a
        // request.
        RemoteWindowTable remote(std::make_shared<SocketChannel>(std::move(ends->first)));
        EXPECT_EQ(remote.root(), table().root());

        WindowRecord record;
        record.className = u"Main";
        record.title = u"Tolvar";
        record.rect = {1, 2, 31, 42};
        record.style = WS_VISIBLE;
        record.exStyle = WS_EX_TOPMOST;
        // A value of more than 32 bits, so that an id cut to 32 on the wire would not compare
        // equal.
        record.id = UINT_PTR(0x123456789ull);
        record.threadId = kThread;
        // Not the caller's process, on purpose: the service must put the caller in its place.
        record.processId = kSecondProcess;
        const HWND top = remote.Add(record);
        ASSERT_NE(top, 0u);
        record.className = u"Part";
        record.rect = {5, 5, 15, 15};
        record.style = WS_VISIBLE | WS_CHILD;
        record.parent = top;
        const HWND child = remote.Add(record);

        const auto read = remote.Get(top);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->handle, top);
        EXPECT_EQ(read->className, u"Main");
        EXPECT_EQ(read->title, u"Tolvar");
        EXPECT_EQ(read->rect.left, 1);
        EXPECT_EQ(read->rect.bottom, 42);
        EXPECT_EQ(read->style, WS_VISIBLE);
        EXPECT_EQ(read->exStyle, WS_EX_TOPMOST);
        EXPECT_EQ(read->id, UINT_PTR(0x123456789ull));
        EXPECT_EQ(read->parent, table().root());
        EXPECT_EQ(read->threadId, kThread);
        EXPECT_EQ(read->processId, kFirstProcess) << "a window belongs to the process that made it";
        EXPECT_EQ(read->children, std::vector<HWND>{child});

        // The child's left of 5 is relative to its parent, whose own left is 1, which makes 6 on
        // the screen.
        EXPECT_EQ(remote.ScreenRect(child)->left, 6);
        EXPECT_EQ(remote.Relative(child, GW_HWNDFIRST), child);
        // 99 is no known relation, and nullopt keeps that apart from a relation that leads to no
        // window.
        EXPECT_EQ(remote.Relative(top, 99), std::nullopt);
        const std::u16string main = u"MAIN";
        const std::u16string nothing = u"Nothing";
        // The class is found although its letters differ in case. A null name leaves that part out
        // of the search.
        EXPECT_EQ(remote.FindTopLevel(&main, nullptr), top);
        EXPECT_EQ(remote.FindTopLevel(nullptr, &nothing), 0u);
        // Returns the style from before the change; for a window that does not exist there is
        // none, hence nullopt on the next line.
        EXPECT_EQ(remote.ChangeStyle(top, WS_DISABLED, 0), WS_VISIBLE);
        EXPECT_EQ(remote.ChangeStyle(kNoWindow, WS_DISABLED, 0), std::nullopt);

        // Starts as a value that is not zero, so that the check below fails if the call does not
        // write to it.
        HWND lost = 0xdeadbeef;
        EXPECT_EQ(remote.SetFocus(child, lost), 0u);
        EXPECT_EQ(lost, 0u);
        EXPECT_EQ(remote.focus(), child);

        const auto threads = remote.Invalidate(top, nullptr, true, true);
        EXPECT_EQ(threads, (std::vector<WindowThread>{{kFirstProcess, kThread}}));
        RECT update{};
        bool erase = false;
        EXPECT_TRUE(remote.TakeUpdateRegion(top, update, erase));
        // The region counts from the window's own corner and not the screen's: the rectangle
        // (1,2)-(31,42) is 30 wide and 40 high.
        EXPECT_EQ(update.right, 30);
        EXPECT_EQ(update.bottom, 40);
        EXPECT_TRUE(erase);
        // The region taken above was that of the top window. The child was invalidated with it and
        // has not been painted, so it is the next one to paint.
        EXPECT_EQ(remote.FindPaintWindow({kFirstProcess, kThread}, 0), child);

        EXPECT_EQ(remote.desktopWindow(), 0u);
        EXPECT_FALSE(remote.SetDesktopWindow(child)) << "only a top-level window";
        EXPECT_TRUE(remote.SetDesktopWindow(top));
        EXPECT_EQ(remote.desktopWindow(), top);
        EXPECT_EQ(table().desktopWindow(), top);

        const HWND others = AddWindow(kSecondProcess, kThread);
        // Names a process other than the caller, with the same thread id. The service goes by the
        // caller, so the windows of the first process go, top and child, and the one of the
        // process named here stays.
        const auto removed = remote.RemoveThreadWindows({kSecondProcess, kThread});
        EXPECT_EQ(removed.size(), 2u) << "only the caller's own thread's windows";
        EXPECT_TRUE(table().Exists(others)) << "another process's thread of the same id keeps its windows";
        EXPECT_FALSE(remote.Exists(top));
        EXPECT_EQ(remote.Get(top), std::nullopt);
        EXPECT_EQ(remote.desktopWindow(), 0u) << "the desktop went with its thread";
    }
    // Ends because the remote table, and with it the other end of the socket pair, was destroyed
    // at the end of the block.
    serving.join();
}

TEST_F(WindowServerTest, ATableWhoseServiceIsGoneAnswersAsIfNoWindowExisted)
{
    auto ends = FrameSocket::Pair();
    ASSERT_TRUE(ends);
    // The window does exist in the served table, so the empty answers below come from the lost
    // connection and not from a missing window.
    const HWND window = AddWindow(kFirstProcess, kThread);
    ends->second.Close();
    RemoteWindowTable remote(std::make_shared<SocketChannel>(std::move(ends->first)));
    EXPECT_EQ(remote.Get(window), std::nullopt);
    EXPECT_FALSE(remote.Exists(window));
    EXPECT_EQ(remote.Add(WindowRecord{}), 0u);
    EXPECT_TRUE(remote.Children(table().root()).empty());
    EXPECT_FALSE(remote.SetDesktopWindow(window));
    EXPECT_EQ(remote.desktopWindow(), 0u);
    HWND lost = 0xdeadbeef;
    // The output is set to zero even when no answer arrives, so a caller does not go on with what
    // was in the variable before.
    EXPECT_EQ(remote.SetFocus(window, lost), 0u);
    EXPECT_EQ(lost, 0u);
}

TEST_F(WindowServerTest, AListingShowsEachWindowWithItsProcessAndChildrenIndented)
{
    const HWND top = AddWindow(kFirstProcess, kThread);
    table().SetTitle(top, u"Main");
    const HWND child = AddWindow(kSecondProcess, 0x104, top);
    // Takes WS_VISIBLE away, so that the listing has one window shown and one hidden.
    table().ChangeStyle(child, 0, WS_VISIBLE);
    const auto list = table().List();
    ASSERT_EQ(list.size(), 2u);
    char expected[256];
    // Ids are printed as eight hexadecimal digits, and a child is indented by two spaces below its
    // parent. The first %08x of a line stands for the window's handle, which the table chooses.
    std::snprintf(expected, sizeof expected,
                  "%08x process 00010000 thread 00000100 shown (0,0)-(10,10) Probe \"Main\"\n"
                  "  %08x process 00020000 thread 00000104 hidden (0,0)-(10,10) Probe \"\"\n",
                  top, child);
    EXPECT_EQ(DescribeWindows(list), expected);
}

TEST(DeviceServerTest, AnAnswerTooLongForAFrameIsAFailureInstead)
{
    // An array and not a pointer to a literal, because mkdtemp writes the name it chose over the X
    // characters.
    char folder[] = "/tmp/tolvar-long-answer-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    {
        // The inner block destroys the server before its folder is removed at the end.
        DeviceServer server(folder);
        auto& windows = static_cast<WindowServer&>(*server.Service(DeviceServiceId::Windows));
        // Three titles, each of which fits a frame, and together do not.
        std::vector<HWND> added;
        for (int i = 0; i < 3; ++i) {
            WindowRecord record;
            // With two bytes to a character, each title takes about a third of a frame and 2048
            // bytes more. Three of them exceed a frame by some 6000 bytes, while two take about
            // two thirds of it and 4096 bytes.
            record.title.assign(kMaxFrameSize / 2 / 3 + 1024, u'x');
            added.push_back(windows.table().Add(std::move(record)));
        }
        const WireWriter list = ServiceMessage(WindowCall::List);
        // The whole message is passed, with the service's byte, since the device server uses that
        // byte to find the service. The status replaces an answer that could not be sent at all.
        EXPECT_EQ(server.Answer(0, list.data()), StatusAnswer(ERROR_NOT_ENOUGH_MEMORY));

        // With one title fewer the same request succeeds, so the failure was due to the length and
        // left the service working.
        windows.table().RemoveTree(added.back());
        const auto answer = server.Answer(0, list.data());
        WireReader reader(answer);
        uint32_t status = 0;
        std::vector<WindowInfo> listed;
        ASSERT_TRUE(reader.U32(status) && WireValue<std::vector<WindowInfo>>::Read(reader, listed));
        EXPECT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(listed.size(), 2u);
    }
    std::filesystem::remove_all(folder);
}

namespace {

// This process's end of the messages between processes, with its notes to
// the service recorded and the service's pushes handed to it by the test.
class MessageLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps a copy of each note, as the span need not outlive the call, and returns true to
        // say that it was sent.
        link_ = std::make_shared<MessageLink>([this](std::span<const uint8_t> note) {
            notes_.emplace_back(note.begin(), note.end());
            return true;
        });
        local_ = std::make_shared<ProcessWindows>(std::make_shared<LocalWindowTable>(), clock_, kFirstProcess,
                                                  link_);
        // Each of the two needs the other: the windows send through the link, and the link finds
        // the queues for incoming pushes through the windows. This comes second because local_ is
        // built with the link.
        link_->Serve(local_);
    }

    // Hands the link a push as it would come from the service. As with Ask, the reader starts
    // after the service's byte.
    void Receive(const WireWriter& push)
    {
        WireReader reader(std::span(push.data()).subspan(1));
        link_->Receive(reader);
    }

    // The window 0x400 is in no table here: the thread the push names decides which queue gets it.
    // The last flag says that no procedure follows.
    static WireWriter SendPush(uint64_t token, DWORD thread, const MessageCargo& cargo = {},
                               bool notify = false)
    {
        WireWriter push = ServiceMessage(WindowPush::Send);
        push.U64(token).U32(thread).U32(0x400).U32(WM_SETTEXT).U64(1).I64(2);
        WriteCargo(push, cargo);
        push.U8(notify).Flag(false);
        return push;
    }

    std::shared_ptr<Clock> clock_ = std::make_shared<Clock>(ClockMode::Virtual, 0);
    std::vector<std::vector<uint8_t>> notes_;
    std::shared_ptr<MessageLink> link_;
    std::shared_ptr<ProcessWindows> local_;
};

} // namespace

TEST_F(MessageLinkTest, APushedSendWaitsInTheThreadsQueueAndItsAnswerGoesBack)
{
    // Asking for the current queue gives this thread one. Without it the push would be answered
    // with zero at once.
    ThreadQueue& queue = local_->CurrentQueue();
    Receive(SendPush(31, GetCurrentThreadId(), MessageCargo::Text(u"Hi")));
    const auto sent = queue.TakeSent();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->window, 0x400u);
    EXPECT_EQ(sent->message, WM_SETTEXT);
    // The lParam that was pushed is 2, which is no address in this process. Pointer gives the
    // address of the text that travelled in the cargo instead.
    EXPECT_EQ(std::u16string(reinterpret_cast<LPCWSTR>(sent->cargo.Pointer(sent->lParam))), u"Hi");
    // Taking the message out of the queue is not yet an answer; the note is written by the call to
    // Answer below.
    EXPECT_TRUE(notes_.empty());

    queue.Answer(*sent, 12);
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_EQ(ReadAnswerNote(notes_[0]), std::pair(uint64_t(31), int64_t(12)));
}

TEST_F(MessageLinkTest, APushedSendNobodyWillRunIsAnsweredWithZero)
{
    const auto close = [](ThreadQueue& queue) { queue.Close(); };
    const struct {
        const char* name;
        // The push goes to a thread of the process, which has a queue unless
        // the row says otherwise.
        bool queue = true;
        // Before runs ahead of the push and after while the message waits in the queue; a row
        // without one of them leaves that step out.
        std::function<void(ThreadQueue&)> before;
        std::function<void(ThreadQueue&)> after;
    } cases[] = {
        {.name = "a thread without a queue", .queue = false},
        {.name = "a thread that ended", .before = close},
        {.name = "a thread that ends before it runs it", .after = close},
        {.name = "a window that goes before its turn",
         .after = [](ThreadQueue& queue) { queue.Forget(0x400); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        notes_.clear();
        // A new thread for each row, because a thread keeps its queue: one that was closed would
        // spoil the rows that follow. It is joined before the notes are read, so they need no
        // lock.
        std::thread([&] {
            ThreadQueue* queue = row.queue ? &local_->CurrentQueue() : nullptr;
            if (row.before)
                row.before(*queue);
            Receive(SendPush(4, GetCurrentThreadId()));
            if (row.after) {
                // Checks that the zero comes from what the row does next and not already from the
                // push.
                EXPECT_TRUE(notes_.empty()) << "waits for its turn";
                row.after(*queue);
            }
        }).join();
        ASSERT_EQ(notes_.size(), 1u);
        EXPECT_EQ(ReadAnswerNote(notes_[0]), std::pair(uint64_t(4), int64_t(0)));
    }
}

TEST_F(MessageLinkTest, APushedNotificationIsNotAnswered)
{
    ThreadQueue& queue = local_->CurrentQueue();
    Receive(SendPush(0, GetCurrentThreadId(), {}, true));
    const auto sent = queue.TakeSent();
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->notify);
    // The result is passed as for any other message, but a notification has no sender waiting, so
    // no note may follow.
    queue.Answer(*sent, 1);
    EXPECT_TRUE(notes_.empty());
}

TEST_F(MessageLinkTest, AnAnswerForASenderThatGaveUpIsDropped)
{
    local_->CurrentQueue();
    const auto mine = local_->QueueOf(GetCurrentThreadId());
    const auto abandoned = std::make_shared<SentMessage>();
    const auto waited = std::make_shared<SentMessage>();
    // The link writes a note even though the queue belongs to the same process; the test wants the
    // note and its token, and nobody takes the message.
    ASSERT_EQ(link_->Send(abandoned, mine), MessageRoute::Sending::OnItsWay);
    ASSERT_EQ(link_->Send(waited, mine), MessageRoute::Sending::OnItsWay);
    ASSERT_EQ(notes_.size(), 2u);
    const auto tokenOf = [](const std::vector<uint8_t>& note) {
        WireReader reader(note);
        uint8_t service = 0, kind = 0;
        uint64_t token = 0;
        // The rest of the note is left unread, as the token alone is wanted here.
        EXPECT_TRUE(reader.U8(service) && reader.U8(kind) && reader.U64(token));
        EXPECT_EQ(kind, uint8_t(WindowNote::Send));
        return token;
    };
    // Makes the link forget the token, so the answer that comes later finds no message to fill in.
    link_->Abandon(abandoned);

    WireWriter late = ServiceMessage(WindowPush::Answer);
    // The notes are in the order of the sends, so the first one has the token of the message that
    // was given up. The false flag says that the window was there.
    late.U64(tokenOf(notes_[0])).I64(5).Flag(false);
    Receive(late);
    WireWriter answer = ServiceMessage(WindowPush::Answer);
    answer.U64(tokenOf(notes_[1])).I64(6).Flag(false);
    Receive(answer);

    // Both answers were well formed, and the second one arrives, so the first was dropped because
    // of its token alone.
    EXPECT_FALSE(abandoned->answered);
    EXPECT_TRUE(waited->answered);
    EXPECT_EQ(waited->result, 6);
}

TEST_F(MessageLinkTest, ASendWhosePushWouldNotFitAFrameIsTooLargeAndNeverNoted)
{
    local_->CurrentQueue();
    const auto mine = local_->QueueOf(GetCurrentThreadId());
    const auto sentWith = [](MessageCargo cargo) {
        auto sent = std::make_shared<SentMessage>();
        sent->window = 0x400;
        sent->message = WM_COPYDATA;
        sent->cargo = std::move(cargo);
        return sent;
    };
    // Written out by hand to learn how long a note without data is. The values of the token and of
    // the zero after it do not matter, just their widths.
    WireWriter withoutData = ServiceMessage(WindowNote::Send);
    withoutData.U64(1).U32(0);
    WriteSent(withoutData, *sentWith(MessageCargo::CopyData(1, {})));
    const struct {
        const char* name;
        size_t noteSize;
        MessageRoute::Sending sending;
        // The sizes of the notes written.
        std::vector<size_t> noted;
    } cases[] = {
        {.name = "a push that just fits",
         .noteSize = kMaxSendNoteSize,
         .sending = MessageRoute::Sending::OnItsWay,
         .noted = {kMaxSendNoteSize}},
        {.name = "a byte more",
         .noteSize = kMaxSendNoteSize + 1,
         .sending = MessageRoute::Sending::TooLarge,
         .noted = {}},
    };
    // The limit is the same one the service keeps for a note. Checking it here lets the sender
    // learn at once that the message is too large.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        notes_.clear();
        EXPECT_EQ(link_->Send(sentWith(CopyDataFilling(row.noteSize, withoutData)), mine), row.sending);
        std::vector<size_t> noted;
        for (const auto& note : notes_)
            noted.push_back(note.size());
        // Comparing the list of sizes checks two things together: how many notes were written, and
        // that the one that fits has exactly the largest size.
        EXPECT_EQ(noted, row.noted);
    }
}
