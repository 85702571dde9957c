/*
 * Checks sends between threads: where the procedure runs, what the sender gets when the receiver
 * answers, comes too late, destroys the window or ends, and who owns the data behind lParam. A
 * hook supplies the receiver's answers. In the tests that need a fixed order, it parks the
 * receiver, the test waits for that with AwaitParked and for the sender with Blocked, and only
 * then advances the clock or calls Release.
 */
#include "WindowTest.h"

#include "support/BoundedThread.h"
#include "support/BoundedWait.h"

#include "platform/device/Clock.h"
#include "platform/device/wire/FrameSocket.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"

#include <atomic>
#include <cstring>
#include <string>

namespace {

using platform::Delivery;

// The receiving threads park in a handler on release, after saying so with
// entered, so that a test knows where they are before it goes on.
class SendMessageTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Both events are manual reset and start unset. Once Release has run, later calls of Park
        // return at once, so a test that parks more than once must reset both events in between.
        entered_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    void TearDown() override
    {
        CloseHandle(entered_);
        CloseHandle(release_);
        WindowTest::TearDown();
    }

    // Signals first and waits second; the other way round, the test would wait for entered_ while
    // the receiver waited for the test.
    void Park() const
    {
        SetEvent(entered_);
        WaitForSingleObject(release_, INFINITE);
    }
    void AwaitParked() const { ASSERT_EQ(AwaitObject(entered_), WAIT_OBJECT_0) << "a procedure parked"; }
    void Release() const { SetEvent(release_); }
    // Waits until this many threads are waiting on the device clock. A parked receiver counts as
    // one, even though its wait has no time limit.
    bool Blocked(size_t threads) { return device().clock().AwaitWaiters(threads); }

    HANDLE entered_ = 0;
    HANDLE release_ = 0;
};

} // namespace

TEST_F(SendMessageTest, ASendToAnotherThreadRunsThereAndNeverReachesItsLoop)
{
    // Atomic because the hook writes these on the receiver's thread.
    std::atomic<DWORD> ranOn = 0;
    std::atomic<BOOL> inSend = FALSE;
    SetHook([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER)
            return std::nullopt;
        ranOn = GetCurrentThreadId();
        inSend = InSendMessage();
        return LRESULT(wParam * 2);
    });
    WindowThread receiver;
    ForgetMessages();

    EXPECT_EQ(SendMessageW(receiver.window(), WM_USER, 21, 0), 42);
    EXPECT_EQ(ranOn, receiver.id());
    EXPECT_TRUE(inSend);
    // The posted message is there for contrast: it comes out of the receiver's loop, while the
    // sent one ran inside the loop's retrieval call and was never returned from it.
    ASSERT_TRUE(PostMessageW(receiver.window(), WM_USER + 1, 0, 0));
    receiver.Stop();
    EXPECT_EQ(receiver.retrieved(), std::vector<UINT>{WM_USER + 1});
    const ExpectedMessage expected[] = {
        {.window = receiver.window(), .message = WM_USER, .wParam = 21, .delivery = Delivery::Sent},
        {.window = receiver.window(), .message = WM_USER + 1, .delivery = Delivery::Posted},
    };
    ExpectMessages(expected);

    const HWND mine = NewWindow();
    EXPECT_EQ(SendMessageW(mine, WM_USER, 1, 0), 2);
    EXPECT_EQ(ranOn, GetCurrentThreadId());
    EXPECT_FALSE(inSend) << "a send from the same thread is a call";
}

TEST_F(SendMessageTest, AReceiverThatSendsBackIsAnsweredByTheWaitingSender)
{
    const HWND mine = NewWindow();
    std::atomic<DWORD> backOn = 0;
    SetHook([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The thread that owns this window is itself blocked in the send of WM_USER. It has to run
        // the procedure while it waits, or both threads would wait for each other forever. The
        // answers add up to 42 + 1 = 43.
        if (message == WM_USER)
            return SendMessageW(mine, WM_USER + 1, 0, 0) + 1;
        if (message == WM_USER + 1) {
            backOn = GetCurrentThreadId();
            return 42;
        }
        return std::nullopt;
    });
    WindowThread receiver;
    ForgetMessages();

    EXPECT_EQ(SendMessageW(receiver.window(), WM_USER, 0, 0), 43);
    EXPECT_EQ(backOn, GetCurrentThreadId());
    const ExpectedMessage expected[] = {
        {.window = receiver.window(), .message = WM_USER},
        {.window = mine, .message = WM_USER + 1},
    };
    ExpectMessages(expected);
}

TEST_F(SendMessageTest, ASendThatTimesOutLeavesTheLateAnswerBehind)
{
    SetHook([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) {
            Park();
            return 5;
        }
        if (message == WM_USER + 1)
            return 6;
        return std::nullopt;
    });
    WindowThread receiver;
    DWORD_PTR result = 0xdeadbeef;
    LRESULT returned = -1;
    DWORD error = 0;
    // The send needs a thread of its own, since the test thread has to move the clock while it
    // waits. The plain variables are read only after Join.
    BoundedThread sender([&] {
        SetLastError(0xdeadbeef);
        returned = SendMessageTimeoutW(receiver.window(), WM_USER, 0, 0, SMTO_NORMAL, 100, &result);
        error = GetLastError();
    });
    AwaitParked();
    // The clock may move only once the sender is waiting; otherwise its 100 ms would begin at a
    // later reading and the steps of 99 and 1 would not meet the limit exactly.
    ASSERT_TRUE(Blocked(2)) << "the receiver in its handler, the sender waiting for it";
    AdvanceClock(99);
    ASSERT_TRUE(Blocked(2));
    AdvanceClock(1);
    sender.Join();
    EXPECT_EQ(returned, 0);
    EXPECT_EQ(error, ERROR_TIMEOUT);
    EXPECT_EQ(result, 0xdeadbeefu) << "left alone on failure";

    Release();
    DWORD_PTR later = 0;
    // The parked handler now returns 5 to a send that has already given up. Getting 6 here shows
    // that the stale answer isn't taken for the answer to this message. The return value 1 means
    // success, and the answer itself comes through the pointer.
    EXPECT_EQ(SendMessageTimeoutW(receiver.window(), WM_USER + 1, 0, 0, SMTO_NORMAL, 100, &later), 1);
    EXPECT_EQ(later, 6u) << "the receiver got over the answer nobody waited for";

    const HWND mine = NewWindow();
    later = 0;
    EXPECT_EQ(SendMessageTimeoutW(mine, WM_USER + 1, 0, 0, SMTO_NORMAL, 0, &later), 1)
        << "a call needs no time";
    EXPECT_EQ(later, 6u);
}

TEST_F(SendMessageTest, ASendToAWindowDestroyedBeforeItsTurnGetsZero)
{
    SetHook([&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) {
            Park();
            // By now the send of WM_USER + 1 is waiting for this thread. The hook would answer it
            // with 7, so a result of 0 shows that the procedure never ran for it.
            DestroyWindow(window);
            return 0;
        }
        if (message == WM_USER + 1)
            return 7;
        return std::nullopt;
    });
    WindowThread receiver;
    ASSERT_TRUE(PostMessageW(receiver.window(), WM_USER, 0, 0));
    AwaitParked();
    LRESULT result = -1;
    BoundedThread sender([&] { result = SendMessageW(receiver.window(), WM_USER + 1, 0, 0); });
    ASSERT_TRUE(Blocked(2));
    // Drops what was recorded up to the parking, so the list below holds only what follows
    // Release: WM_DESTROY and no WM_USER + 1.
    ForgetMessages();
    Release();
    sender.Join();
    EXPECT_EQ(result, 0);
    const ExpectedMessage expected[] = {{.window = receiver.window(), .message = WM_DESTROY}};
    ExpectMessages(expected);
}

TEST_F(SendMessageTest, AReceiverThreadThatEndsReleasesItsSenders)
{
    SetHook([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) {
            Park();
            return 0;
        }
        if (message == WM_USER + 1)
            return 7;
        return std::nullopt;
    });
    // The window must be created on the receiver's thread to belong to it, so its handle is passed
    // back through a promise.
    std::promise<HWND> made;
    BoundedThread receiver([&] {
        made.set_value(NewWindow(WS_VISIBLE));
        // One message, then the thread ends without looking at its queue.
        MSG message{};
        // The filter passes over other messages, such as the WM_PAINT of this visible window, so
        // the one message handled is the WM_USER that parks.
        GetMessageW(&message, 0, WM_USER, WM_USER);
        DispatchMessageW(&message);
    });
    const HWND window = made.get_future().get();
    ASSERT_TRUE(PostMessageW(window, WM_USER, 0, 0));
    AwaitParked();
    LRESULT result = -1;
    BoundedThread sender([&] { result = SendMessageW(window, WM_USER + 1, 0, 0); });
    ASSERT_TRUE(Blocked(2));
    Release();
    receiver.Join();
    sender.Join();
    // The hook would have answered 7; 0 is what a sender gets when the thread ends before handling
    // its message. The thread's window goes with it and no longer holds the foreground.
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetForegroundWindow(), 0u);
}

TEST_F(SendMessageTest, SendNotifyMessageReturnsAtOnceAndIsHandledAsASend)
{
    SetHook([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER)
            Park();
        return std::nullopt;
    });
    WindowThread receiver;
    ForgetMessages();
    // If this waited for the handler, the test would hang here, because the handler stays parked
    // until the Release below.
    EXPECT_TRUE(SendNotifyMessageW(receiver.window(), WM_USER, 1, 2));
    AwaitParked();
    Release();
    // An ordinary send waits for its answer, so when it returns, the notification sent before it
    // has been handled too. The hook leaves this message alone, which gives 0.
    EXPECT_EQ(SendMessageW(receiver.window(), WM_USER + 1, 3, 4), 0);
    receiver.Stop();
    EXPECT_TRUE(receiver.retrieved().empty());
    const ExpectedMessage expected[] = {
        {.window = receiver.window(), .message = WM_USER, .wParam = 1, .lParam = 2},
        {.window = receiver.window(), .message = WM_USER + 1, .wParam = 3, .lParam = 4},
    };
    ExpectMessages(expected);
}

TEST_F(SendMessageTest, CopyDataCrossesThreadsAsACopy)
{
    std::string received;
    SetHook([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_COPYDATA)
            return std::nullopt;
        auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
        // Copies by length, since cbData is 7 and leaves out the terminating null. Overwriting the
        // buffer afterwards shows whether the receiver was given the sender's own bytes.
        received.assign(static_cast<const char*>(data->lpData), data->cbData);
        std::memset(data->lpData, 'X', data->cbData);
        return LRESULT(data->dwData);
    });
    WindowThread receiver;
    char bytes[] = "call me";
    COPYDATASTRUCT data{.dwData = 12, .cbData = 7, .lpData = bytes};
    EXPECT_EQ(SendMessageW(receiver.window(), WM_COPYDATA, 0, LPARAM(&data)), 12);
    EXPECT_EQ(received, "call me");
    EXPECT_EQ(std::string(bytes), "call me");
}

TEST_F(SendMessageTest, TextAndPlacementStayTheReceiversAfterTheSenderGaveUp)
{
    std::u16string title;
    WINDOWPOS placed{};
    SetHook([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_SETTEXT && message != WM_WINDOWPOSCHANGED)
            return std::nullopt;
        // Meanwhile the sender gives up and lets go of what lParam pointed to.
        Park();
        if (message == WM_SETTEXT)
            title = reinterpret_cast<LPCWSTR>(lParam);
        else
            placed = *reinterpret_cast<const WINDOWPOS*>(lParam);
        return 0;
    });
    WindowThread receiver;
    std::u16string text = u"Renamed";
    WINDOWPOS position{.hwnd = receiver.window(),
                       .hwndInsertAfter = 0,
                       .x = 1,
                       .y = 2,
                       .cx = 3,
                       .cy = 4,
                       .flags = SWP_NOZORDER};
    for (const auto& [message, lParam] :
         {std::pair(WM_SETTEXT, LPARAM(text.c_str())), std::pair(WM_WINDOWPOSCHANGED, LPARAM(&position))}) {
        // Both events are still set after the first round. Without resetting them AwaitParked
        // would return too early and Park wouldn't hold the receiver.
        ResetEvent(entered_);
        ResetEvent(release_);
        LRESULT sent = -1;
        BoundedThread sender([&] {
            sent = SendMessageTimeoutW(receiver.window(), message, 0, lParam, SMTO_NORMAL, 10, nullptr);
        });
        AwaitParked();
        ASSERT_TRUE(Blocked(2));
        AdvanceClock(10);
        sender.Join();
        EXPECT_EQ(sent, 0) << "timed out";
        // Spoils the sender's data while the receiver is still parked. Only a copy made at the
        // time of the send can still hold the old title and position.
        if (message == WM_SETTEXT)
            text.assign(text.size(), u'#');
        else
            position = WINDOWPOS{};
        Release();
        // Runs once the receiver is done with the message it holds.
        SendMessageW(receiver.window(), WM_USER, 0, 0);
    }
    EXPECT_EQ(title, u"Renamed");
    EXPECT_EQ(placed.x, 1);
    EXPECT_EQ(placed.cy, 4);
    EXPECT_EQ(placed.flags, UINT(SWP_NOZORDER));
}

// The device service tells a process of its windows' changes, a title too
// long to tell left out: the window stays the process's own, so a send from
// its thread runs at once, even one that may not wait for other sends.
TEST_F(SendMessageTest, AWindowWhoseTitleIsTooLongToTellIsStillSentToDirectlyFromItsThread)
{
    const HWND window = NewWindow(WS_VISIBLE);
    // At two bytes a character, the title alone takes up all but about 40 bytes of the largest
    // frame.
    const std::u16string title((platform::wire::kMaxFrameSize - 40) / 2, u'T');
    ASSERT_TRUE(SetWindowTextW(window, title.c_str()));
    SetHook([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        return message == WM_USER ? std::optional<LRESULT>(42) : std::nullopt;
    });

    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(window, WM_USER, 0, 0, SMTO_BLOCK, 1000, &result), 0);
    EXPECT_EQ(result, 42u);
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 42);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));
}
