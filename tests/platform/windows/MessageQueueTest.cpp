/*
 * Follows messages from posting or sending to the window procedure. The tests check the order in
 * which GetMessageW and PeekMessageW give out posted messages, quit, paint and timers, then what
 * TranslateMessage and DispatchMessageW do with a message once taken. Others cover copying for
 * WM_COPYDATA, broadcasts and posts that are refused. Time moves when a test calls AdvanceClock,
 * which makes time stamps and timers exact, and ForgetMessages drops what creating windows
 * recorded before a sequence is compared.
 */
#include "WindowTest.h"

#include <cstring>
#include <string>

namespace {

using platform::Delivery;

class MessageQueueTest : public WindowTest {
protected:
    // Fills the structure with 0xFF bytes, so a field that a call does not write stands out:
    // message reads 0xFFFFFFFF, which equals none of the expected values.
    static MSG Sentinel()
    {
        MSG message;
        std::memset(&message, 0xFF, sizeof(message));
        return message;
    }
};

} // namespace

TEST_F(MessageQueueTest, PostedMessagesComeInOrderStampedWithTheirTime)
{
    const HWND window = NewWindow();
    ASSERT_TRUE(PostMessageW(window, WM_USER, 1, 2));
    // Puts 30 between the first post and the other two. The second advance below moves the clock
    // on again before anything is taken, so posting time and taking time differ.
    AdvanceClock(30);
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 3, 4));
    ASSERT_TRUE(PostMessageW(0, WM_USER + 2, 0, 0)) << "no window posts to the thread";
    AdvanceClock(30);

    MSG message = Sentinel();
    ASSERT_EQ(GetMessageW(&message, 0, 0, 0), TRUE);
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, WM_USER);
    EXPECT_EQ(message.wParam, 1u);
    EXPECT_EQ(message.lParam, 2);
    // The stamp is the time of posting: 0 here, although the clock has moved 60 since.
    EXPECT_EQ(message.time, 0u);
    EXPECT_EQ(GetMessageTime(), 0);
    ASSERT_EQ(GetMessageW(&message, 0, 0, 0), TRUE);
    EXPECT_EQ(message.hwnd, 0u);
    EXPECT_EQ(message.message, WM_USER + 1);
    EXPECT_EQ(message.time, 30u);
    // GetMessageTime follows the message taken last, so it moves from 0 to 30 with this one.
    EXPECT_EQ(GetMessageTime(), 30);
    ASSERT_EQ(GetMessageW(&message, 0, 0, 0), TRUE);
    EXPECT_EQ(message.message, WM_USER + 2);
    EXPECT_FALSE(PeekMessageW(&message, 0, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, FiltersTakeMessagesOutOfOrder)
{
    const HWND first = NewWindow();
    const HWND second = NewWindow();
    PostMessageW(first, WM_USER, 0, 0);
    PostMessageW(second, WM_USER + 1, 0, 0);
    PostMessageW(first, WM_USER + 5, 0, 0);
    PostMessageW(first, WM_USER + 9, 0, 0);
    // The steps drain one queue, so their order matters. By window takes WM_USER + 1 and by range
    // WM_USER + 5, both from behind WM_USER; the reversed range then takes WM_USER itself. That
    // leaves WM_USER + 9, which the range up to + 8 misses, the peek sees and the next step
    // removes. A range of 0 to 0 filters nothing.
    const struct {
        const char* name;
        HWND window;
        UINT first;
        UINT last;
        UINT remove;
        std::optional<UINT> taken;
    } steps[] = {
        {.name = "by window",
         .window = second,
         .first = 0,
         .last = 0,
         .remove = PM_REMOVE,
         .taken = WM_USER + 1},
        {.name = "by range",
         .window = 0,
         .first = WM_USER + 2,
         .last = WM_USER + 6,
         .remove = PM_REMOVE,
         .taken = WM_USER + 5},
        {.name = "a range above its end takes what is outside it",
         .window = 0,
         .first = WM_USER + 1,
         .last = WM_USER,
         .remove = PM_REMOVE,
         .taken = WM_USER},
        {.name = "nothing in range",
         .window = 0,
         .first = WM_USER + 1,
         .last = WM_USER + 8,
         .remove = PM_REMOVE,
         .taken = std::nullopt},
        {.name = "peeking leaves it",
         .window = first,
         .first = 0,
         .last = 0,
         .remove = PM_NOREMOVE,
         .taken = WM_USER + 9},
        {.name = "still there",
         .window = 0,
         .first = 0,
         .last = 0,
         .remove = PM_REMOVE,
         .taken = WM_USER + 9},
        {.name = "empty", .window = 0, .first = 0, .last = 0, .remove = PM_REMOVE, .taken = std::nullopt},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        MSG message = Sentinel();
        const BOOL found = PeekMessageW(&message, step.window, step.first, step.last, step.remove);
        // An empty taken means that the call must find nothing.
        EXPECT_EQ(found != FALSE, step.taken.has_value());
        if (step.taken) {
            EXPECT_EQ(message.message, *step.taken);
        }
    }

    MSG message = Sentinel();
    SetLastError(0xdeadbeef);
    // The error result is -1 and not FALSE, so a loop that tests only for nonzero would carry on
    // with a message it never got.
    EXPECT_EQ(GetMessageW(&message, kNoWindow, 0, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(0xdeadbeef);
    // PeekMessageW returns FALSE both for a bad window and for an empty queue; the last error
    // tells them apart.
    EXPECT_FALSE(PeekMessageW(&message, kNoWindow, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(MessageQueueTest, QuitEndsTheLoopOnceThePostedMessagesAreTaken)
{
    const HWND window = NewWindow();
    PostMessageW(window, WM_USER, 0, 0);
    // Posted between two messages, yet it must come after both: the quit waits until the posted
    // messages are gone instead of keeping its place among them.
    PostQuitMessage(7);
    PostMessageW(window, WM_USER + 1, 0, 0);

    MSG message = Sentinel();
    EXPECT_EQ(GetMessageW(&message, 0, 0, 0), TRUE);
    EXPECT_EQ(message.message, WM_USER);
    EXPECT_EQ(GetMessageW(&message, 0, 0, 0), TRUE);
    EXPECT_EQ(message.message, WM_USER + 1);
    // FALSE is what ends an ordinary message loop. The message is still filled in, with the exit
    // code 7 in wParam.
    EXPECT_EQ(GetMessageW(&message, 0, 0, 0), FALSE);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.hwnd, 0u);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_FALSE(PeekMessageW(&message, 0, 0, 0, PM_REMOVE)) << "the quit is taken once";
}

TEST_F(MessageQueueTest, PaintComesAfterPostedMessagesAndTimersLast)
{
    const HWND window = NewWindow(WS_VISIBLE);
    // Clears the paint due from showing the window, so that the one asked for below is the one
    // measured.
    ASSERT_TRUE(ValidateRect(window, nullptr));
    ASSERT_EQ(SetTimer(window, 3, 10, nullptr), 3u);
    // Makes the timer due first, then the paint, then the post. They come out in the opposite
    // order, so the kind of message decides and not its age.
    AdvanceClock(10);
    ASSERT_TRUE(InvalidateRect(window, nullptr, FALSE));
    ASSERT_TRUE(PostMessageW(window, WM_USER, 0, 0));

    MSG message = Sentinel();
    std::vector<UINT> order;
    // The bound keeps a WM_PAINT that never goes away from looping forever. The passes give
    // WM_USER, WM_PAINT, WM_PAINT and, once the window is validated at i == 2, WM_TIMER.
    for (int i = 0; i < 4 && PeekMessageW(&message, 0, 0, 0, PM_REMOVE); ++i) {
        order.push_back(message.message);
        if (i == 2)
            ValidateRect(window, nullptr);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_PAINT, WM_TIMER}))
        << "WM_PAINT stays until the window is validated";
}

TEST_F(MessageQueueTest, TranslateMessagePutsTheCharacterNext)
{
    const HWND window = NewWindow();
    const struct {
        const char* name;
        UINT message;
        WPARAM key;
        BOOL translated;
        std::optional<WPARAM> character;
    } cases[] = {
        {.name = "letter", .message = WM_KEYDOWN, .key = 'Q', .translated = TRUE, .character = u'q'},
        {.name = "digit", .message = WM_KEYDOWN, .key = '7', .translated = TRUE, .character = u'7'},
        {.name = "space", .message = WM_KEYDOWN, .key = 0x20, .translated = TRUE, .character = u' '},
        {.name = "return", .message = WM_KEYDOWN, .key = 0x0D, .translated = TRUE, .character = u'\r'},
        {.name = "back", .message = WM_KEYDOWN, .key = 0x08, .translated = TRUE, .character = 0x08},
        {.name = "escape", .message = WM_KEYDOWN, .key = 0x1B, .translated = TRUE, .character = 0x1B},
        {.name = "arrow", .message = WM_KEYDOWN, .key = 0x25, .translated = TRUE, .character = std::nullopt},
        {.name = "key up", .message = WM_KEYUP, .key = 'Q', .translated = TRUE, .character = std::nullopt},
        {.name = "not a key", .message = WM_CHAR, .key = 'q', .translated = FALSE, .character = std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PostMessageW(window, c.message, c.key, 0x1E0001);
        // A marker that already waits when TranslateMessage runs. A WM_CHAR that comes out before
        // it was put ahead of the queue and not at its end.
        PostMessageW(window, WM_USER, 0, 0);
        MSG message = Sentinel();
        ASSERT_TRUE(PeekMessageW(&message, 0, 0, 0, PM_REMOVE));
        // The result tells whether it was a key message, not whether a character came of it: the
        // arrow and the key up return TRUE without one.
        EXPECT_EQ(TranslateMessage(&message), c.translated);
        ASSERT_TRUE(PeekMessageW(&message, 0, 0, 0, PM_REMOVE));
        if (c.character) {
            EXPECT_EQ(message.message, WM_CHAR);
            EXPECT_EQ(message.hwnd, window);
            EXPECT_EQ(message.wParam, *c.character);
            // The character keeps the lParam of its key press, here a repeat count of 1 and scan
            // code 0x1E.
            EXPECT_EQ(message.lParam, 0x1E0001);
            // Takes the marker, so the queue is empty for the next case. Without a character, the
            // message taken above is the marker already.
            ASSERT_TRUE(PeekMessageW(&message, 0, 0, 0, PM_REMOVE));
        }
        EXPECT_EQ(message.message, WM_USER);
    }
}

TEST_F(MessageQueueTest, DispatchHandsPostedMessagesToTheProcedureAndDropsThoseOfDestroyedWindows)
{
    SetHook([](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // Answers with wParam + 1, so the dispatch of wParam 4 below must return 5, which shows
        // that the procedure's result is passed back.
        if (message == WM_USER)
            return LRESULT(wParam + 1);
        return std::nullopt;
    });
    const HWND window = NewWindow();
    const HWND doomed = NewWindow();
    ForgetMessages();
    MSG message{.hwnd = window, .message = WM_USER, .wParam = 4, .lParam = 5, .time = 0, .pt = {}};
    EXPECT_EQ(DispatchMessageW(&message), 5);
    ASSERT_TRUE(DestroyWindow(doomed));
    // Drops what the first dispatch and the destruction recorded. The empty list at the end then
    // speaks for the two dispatches below: neither reached a procedure.
    ForgetMessages();
    message.hwnd = doomed;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(DispatchMessageW(&message), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    message.hwnd = 0;
    EXPECT_EQ(DispatchMessageW(&message), 0) << "a thread message has no procedure";
    ExpectMessages({});
}

TEST_F(MessageQueueTest, DispatchRecordsPostedMessagesAsPosted)
{
    const HWND window = NewWindow();
    ForgetMessages();
    PostMessageW(window, WM_USER, 1, 2);
    // Sent after the post but received first: a send runs the procedure at once, while the posted
    // message waits for PumpWaiting.
    SendMessageW(window, WM_USER + 1, 3, 4);
    PumpWaiting();
    const ExpectedMessage expected[] = {
        {.window = window, .message = WM_USER + 1, .wParam = 3, .lParam = 4, .delivery = Delivery::Sent},
        {.window = window, .message = WM_USER, .wParam = 1, .lParam = 2, .delivery = Delivery::Posted},
    };
    ExpectMessages(expected);
}

TEST_F(MessageQueueTest, CopyDataReachesTheReceiverAsItsOwnCopy)
{
    std::string received;
    const void* receivedAt = nullptr;
    ULONG_PTR receivedTag = 0;
    SetHook([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_COPYDATA)
            return std::nullopt;
        auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
        // Uses the length given, as the count of 5 leaves out the terminating zero of "hello".
        received.assign(static_cast<const char*>(data->lpData), data->cbData);
        receivedAt = data->lpData;
        receivedTag = data->dwData;
        // Writes into the data and the structure on purpose. The checks after the send show that
        // neither change reaches the sender.
        static_cast<char*>(data->lpData)[0] = 'X';
        data->cbData = 0;
        return 9;
    });
    const HWND window = NewWindow();
    char bytes[] = "hello";
    COPYDATASTRUCT data{.dwData = 77, .cbData = 5, .lpData = bytes};
    EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, LPARAM(&data)), 9);
    EXPECT_EQ(received, "hello");
    EXPECT_EQ(receivedTag, 77u);
    // The receiver must see another address, not merely equal bytes.
    EXPECT_NE(receivedAt, static_cast<const void*>(bytes));
    EXPECT_EQ(std::string(bytes), "hello") << "the sender's data stays as it was";
    EXPECT_EQ(data.cbData, 5u);

    // These three calls do not wait for an answer as SendMessageW does, so the sender's pointer
    // might no longer be valid when the message is handled. They must refuse WM_COPYDATA with an
    // error.
    const struct {
        const char* name;
        std::function<BOOL()> call;
    } cases[] = {
        {.name = "PostMessageW", .call = [&] { return PostMessageW(window, WM_COPYDATA, 0, LPARAM(&data)); }},
        {.name = "PostThreadMessageW",
         .call = [&] { return PostThreadMessageW(GetCurrentThreadId(), WM_COPYDATA, 0, LPARAM(&data)); }},
        {.name = "SendNotifyMessageW",
         .call = [&] { return SendNotifyMessageW(window, WM_COPYDATA, 0, LPARAM(&data)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), ERROR_MESSAGE_SYNC_ONLY);
    }
    // A refused call must not leave a message behind in the queue.
    EXPECT_TRUE(PumpWaiting().empty());
}

TEST_F(MessageQueueTest, BroadcastsReachEveryTopLevelWindow)
{
    const HWND shown = NewWindow(WS_VISIBLE);
    const HWND hidden = NewWindow();
    // Exists to be left out: a broadcast goes to top-level windows, so the child has no row in the
    // expected list.
    const HWND child = NewWindow(WS_CHILD, shown);
    (void)child;
    // Without this a WM_PAINT for the visible window would turn up among the broadcasts when the
    // queue is pumped.
    ValidateRect(shown, nullptr);
    ForgetMessages();

    EXPECT_EQ(SendMessageW(HWND_BROADCAST, WM_USER, 1, 0), 1);
    EXPECT_TRUE(PostMessageW(HWND_BROADCAST, WM_USER + 1, 2, 0));
    PumpWaiting();
    // The hidden window receives both messages too, and comes first although it was created
    // second.
    const ExpectedMessage expected[] = {
        {.window = hidden, .message = WM_USER, .wParam = 1},
        {.window = shown, .message = WM_USER, .wParam = 1},
        {.window = hidden, .message = WM_USER + 1, .wParam = 2, .delivery = Delivery::Posted},
        {.window = shown, .message = WM_USER + 1, .wParam = 2, .delivery = Delivery::Posted},
    };
    ExpectMessages(expected);
}

TEST_F(MessageQueueTest, PostingToAThreadWithoutAQueueFails)
{
    DWORD other = 0;
    // The thread does nothing but report its id and has ended after join, so the id is a real one
    // with no message queue behind it.
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(PostThreadMessageW(other, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}
