/*
 * Checks that window calls work between the test process and a window_probe started as a second
 * process of the same device: finding, sending, posting, activating, moving, painting and
 * destroying. The test drives the probe with messages and learns what arrived there from answers,
 * from lines the probe prints, or from a kDone message posted back. Waiting matters throughout: a
 * thread's windows answer sends only while that thread waits in a send or looks at its messages,
 * so tests pump with PeekMessageW or wait on purpose without pumping. Timeouts run on the device's
 * clock, which the tests advance themselves. Some tests also look at the device from outside, as a
 * tool or by counting requests.
 */
#include "support/LinkedDeviceTest.h"

#include "support/BoundedThread.h"
#include "support/BoundedWait.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceLink.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/device/ProcessService.h"
#include "platform/device/remote/WindowControl.h"
#include "platform/device/service/DeviceServer.h"
#include "platform/device/wire/FrameSocket.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/SocketChannel.h"
#include "platform/kernel/process.h"
#include "platform/kernel/thread.h"
#include "platform/windows/WindowList.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "probe/ProbeMessages.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The test process and a window_probe as two processes of one device. The
// test's own windows are of a class whose procedure answers the probe's
// kCalledBack by sending kDouble back to the probe, and remembers the last
// WM_ACTIVATE state it got.
class WindowLinkTest : public LinkedDeviceTest {
protected:
    void SetUp() override
    {
        // The base class sets up the device first; the window class is registered after that.
        LinkedDeviceTest::SetUp();
        const WNDCLASSW windowClass{.lpfnWndProc = Procedure, .lpszClassName = u"TestWindow"};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
    }

    // Starts the probe and gives its window, once it has one.
    HWND StartProbe(const char* mode)
    {
        probe_ = Start({TOLVAR_PROBE_DIR "/window_probe", mode});
        const std::string ready = probe_.ReadLine();
        unsigned window = 0;
        // The probe prints its window handle in hexadecimal. Reading its line also holds the test
        // back until the window exists.
        EXPECT_EQ(std::sscanf(ready.c_str(), "ready %x", &window), 1) << ready;
        probe_window_ = HWND(window);
        return probe_window_;
    }

    // With the default style the window is hidden and takes no activation; tests that need it in
    // the foreground pass WS_VISIBLE.
    static HWND NewWindow(DWORD style = 0)
    {
        return CreateWindowExW(0, u"TestWindow", u"", style, 0, 0, 50, 50, 0, 0, 0, nullptr);
    }

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kCalledBack) {
            // Sends to the probe while the probe itself is waiting for this answer, so it nests
            // one send in another. The wParam comes back doubled: 5 gives 10.
            const LRESULT doubled = SendMessageW(probe_window_, kDouble, wParam, 0);
            // Counted only after the nested send has returned, so a count above 0 means the probe
            // has answered it.
            ++calledBack_;
            return doubled;
        }
        if (message == WM_ACTIVATE)
            lastActivate_ = LOWORD(wParam);
        return DefWindowProcW(window, message, wParam, lParam);
    }

    Program probe_;
    // A window procedure has no fixture object to work on, so what it uses is static. These values
    // carry over from one test to the next, and a test that relies on a count has to reset it
    // first.
    static inline HWND probe_window_ = 0;
    // The value -1 is none of the WM_ACTIVATE states, so it tells that no activation has been seen
    // yet.
    static inline int lastActivate_ = -1;
    static inline std::atomic<int> calledBack_ = 0;
};

} // namespace

TEST_F(WindowLinkTest, AProcessFindsAnotherProcesssHiddenWindowAndGetsItsAnswers)
{
    const HWND probe = StartProbe("serve");
    EXPECT_EQ(FindWindowW(u"ProbeWindow", nullptr), probe);
    // The title is Probe; the search does not mind the case of its letters.
    EXPECT_EQ(FindWindowW(nullptr, u"PROBE"), probe);
    EXPECT_FALSE(IsWindowVisible(probe));
    // Set to a value that is neither 0 nor a real id, so that the checks below show it was
    // written.
    DWORD process = 0xdeadbeef;
    EXPECT_NE(GetWindowThreadProcessId(probe, &process), 0u);
    EXPECT_NE(process, GetCurrentProcessId());
    EXPECT_NE(process, 0u);

    // Sends that succeed must leave the last error alone, which the check after both of them
    // confirms.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SendMessageW(probe, kDouble, 21, 0), 42);
    DWORD_PTR result = 0xdeadbeef;
    EXPECT_EQ(SendMessageTimeoutW(probe, kDouble, 50, 0, SMTO_NORMAL, 1000, &result), 1);
    EXPECT_EQ(result, 100u);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);

    EXPECT_TRUE(SetWindowTextW(probe, u"Renamed")) << "the text travels with WM_SETTEXT";
    WCHAR title[16];
    // Filled with a value other than zero, so that the string compared below ends only where
    // GetWindowTextW put a terminator. The length 7 does not count it.
    std::fill(std::begin(title), std::end(title), WCHAR(0xFFFF));
    EXPECT_EQ(GetWindowTextW(probe, title, 16), 7);
    EXPECT_EQ(std::u16string(title), u"Renamed");
}

TEST_F(WindowLinkTest, CopyDataArrivesAsTheReceiversOwnCopy)
{
    const HWND probe = StartProbe("serve");
    char bytes[] = "hello";
    // cbData counts the five letters without the terminator, and the probe answers with that
    // count.
    COPYDATASTRUCT data{.dwData = 7, .cbData = 5, .lpData = bytes};
    EXPECT_EQ(SendMessageW(probe, WM_COPYDATA, 0, LPARAM(&data)), 5);
    EXPECT_EQ(probe_.ReadLine(), "copydata 7 hello");
    EXPECT_STREQ(bytes, "hello") << "the receiver wrote over its copy only";
}

TEST_F(WindowLinkTest, AMessageTooLargeToTravelFailsItsSendAndNeverArrives)
{
    const HWND probe = StartProbe("serve");
    // The data alone is as large as a whole frame may be, so together with the rest of the message
    // it cannot fit.
    std::vector<char> bytes(platform::wire::kMaxFrameSize, '#');
    COPYDATASTRUCT data{.dwData = 7, .cbData = DWORD(bytes.size()), .lpData = bytes.data()};
    SetLastError(0);
    EXPECT_EQ(SendMessageW(probe, WM_COPYDATA, 0, LPARAM(&data)), 0);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    DWORD_PTR result = 0xdeadbeef;
    SetLastError(0);
    EXPECT_EQ(SendMessageTimeoutW(probe, WM_COPYDATA, 0, LPARAM(&data), SMTO_NORMAL, 1000, &result), 0);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(result, 0xdeadbeefu) << "left alone on failure";
    // UTF-16 units take two bytes each, so half of kMaxFrameSize in characters fills a frame just
    // as the data above did.
    const std::u16string title(platform::wire::kMaxFrameSize / 2, u'#');
    SetLastError(0);
    // Nobody waits for a notification's result, so the return value is the only place where this
    // failure can show.
    EXPECT_FALSE(SendNotifyMessageW(probe, WM_SETTEXT, 0, LPARAM(title.c_str())));
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);

    char hello[] = "hello";
    COPYDATASTRUCT fits{.dwData = 7, .cbData = 5, .lpData = hello};
    // The connection must survive the oversized attempts. This message is the first the probe
    // prints, which proves that none of them reached it.
    EXPECT_EQ(SendMessageW(probe, WM_COPYDATA, 0, LPARAM(&fits)), 5);
    EXPECT_EQ(probe_.ReadLine(), "copydata 7 hello") << "the large ones never arrived";
    WCHAR kept[8] = {};
    // The title is still the five letters it started with, so the oversized WM_SETTEXT changed
    // nothing.
    EXPECT_EQ(GetWindowTextW(probe, kept, 8), 5);
    EXPECT_EQ(std::u16string(kept), u"Probe");
}

TEST_F(WindowLinkTest, PostsAndNotificationsArriveWithoutWaiting)
{
    const HWND probe = StartProbe("serve");
    // Both functions share one signature, so a row can hold either as a plain function pointer.
    // Each row has its own wParam, so a late message from one row cannot pass for another's.
    const struct {
        const char* name;
        BOOL (*deliver)(HWND, UINT, WPARAM, LPARAM);
        HWND window;
        WPARAM wParam;
    } cases[] = {
        {.name = "PostMessageW", .deliver = PostMessageW, .window = probe, .wParam = 7},
        {.name = "SendNotifyMessageW", .deliver = SendNotifyMessageW, .window = probe, .wParam = 8},
        {.name = "PostMessageW to every top-level window",
         .deliver = PostMessageW,
         .window = HWND_BROADCAST,
         .wParam = 9},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The negative lParam shows that the sign survives the way to the other process.
        EXPECT_TRUE(row.deliver(row.window, kPosted, row.wParam, -3));
        EXPECT_EQ(probe_.ReadLine(), "posted " + std::to_string(row.wParam) + " -3");
    }
    SetLastError(0xdeadbeef);
    // WM_COPYDATA carries a pointer that is valid only while the sender waits, so posting it is
    // refused.
    EXPECT_FALSE(PostMessageW(probe, WM_COPYDATA, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_MESSAGE_SYNC_ONLY);
}

TEST_F(WindowLinkTest, ASendWithATimeOutToAProcessThatDoesNotAnswerTimesOut)
{
    const HWND probe = StartProbe("hang");
    LRESULT returned = -1;
    DWORD error = 0;
    DWORD_PTR result = 0xdeadbeef;
    // The send blocks until its timeout, so it runs on a second thread and leaves this one free to
    // move the clock.
    BoundedThread sender([&] {
        SetLastError(0xdeadbeef);
        returned = SendMessageTimeoutW(probe, kDouble, 1, 0, SMTO_NORMAL, 500, &result);
        error = GetLastError();
    });
    // The clock may be advanced only once the sender is waiting on it. Advanced earlier, the 500
    // would be counted from the later time and the send would never time out.
    ASSERT_TRUE(device().clock().AwaitWaiters(1));
    AdvanceClock(500);
    // Joining comes before the checks, because the sender thread writes the variables they read.
    sender.Join();
    EXPECT_EQ(returned, 0);
    EXPECT_EQ(error, ERROR_TIMEOUT);
    EXPECT_EQ(result, 0xdeadbeefu) << "left alone on failure";
    EXPECT_TRUE(IsWindow(probe));
    EXPECT_TRUE(PostMessageW(probe, kPosted, 0, 0)) << "the window still takes posts";
}

TEST_F(WindowLinkTest, AnAnswerThatComesAfterItsSendTimedOutIsNotTakenForALaterSendsAnswer)
{
    const HWND probe = StartProbe("serve");
    const HWND mine = NewWindow();
    // The counter is static and may still hold a count from another test, which would end the wait
    // below too early.
    calledBack_ = 0;
    // Taken before the sender starts, while the clock stands still, so it is exactly the moment at
    // which the send gives up.
    const uint64_t deadline = device().clock().Ticks() + 500;
    LRESULT returned = -1;
    DWORD error = 0;
    // The probe calls back to this thread's window, which answers only once
    // the send has timed out.
    BoundedThread sender([&] {
        DWORD_PTR result = 0;
        returned = SendMessageTimeoutW(probe, kCallBack, WPARAM(mine), 5, SMTO_NORMAL, 500, &result);
        error = GetLastError();
    });
    // This thread waits here without looking at its messages, so the probe's call back to its
    // window stays unanswered and the send has to time out.
    ASSERT_TRUE(device().clock().AwaitWaiterUntil(deadline));
    AdvanceClock(500);
    sender.Join();
    EXPECT_EQ(returned, 0);
    EXPECT_EQ(error, DWORD(ERROR_TIMEOUT));

    // Answering the call back lets the probe answer the send that timed out
    // (11), ahead of every later send.
    ASSERT_TRUE(AwaitCondition([&] {
        MSG message{};
        // Looking for a message lets this thread answer sends waiting for its windows. PM_NOREMOVE
        // leaves posted messages where they are.
        PeekMessageW(&message, 0, 0, 0, PM_NOREMOVE);
        return calledBack_ > 0;
    }));
    // The late answer 11 differs from the 12 expected here, so taking one for the other would
    // show.
    EXPECT_EQ(SendMessageW(probe, kDouble, 6, 0), 12);
    // The send that timed out came from another thread, so a fresh thread is tried as well: it
    // must get 14 and not the old 11.
    BoundedThread other([&] { returned = SendMessageW(probe, kDouble, 7, 0); });
    other.Join();
    EXPECT_EQ(returned, 14);
}

TEST_F(WindowLinkTest, AProcessThatEndsTakesItsWindowsAndAnswersWhatWasSentToIt)
{
    const HWND probe = StartProbe("serve");
    // The child is remembered now, because it cannot be looked up through its parent once the
    // process has ended.
    const HWND child = GetWindow(probe, GW_CHILD);
    ASSERT_NE(child, 0u);
    DWORD process = 0;
    GetWindowThreadProcessId(probe, &process);

    EXPECT_EQ(SendMessageW(probe, kExit, 0, 0), 0) << "the process ended without answering";
    // Waiting for the exit comes before the checks on what is left of the probe's windows.
    EXPECT_EQ(probe_.Wait(), 0);
    EXPECT_FALSE(IsWindow(probe));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(FindWindowW(u"ProbeWindow", nullptr), 0u);
    // The device's full list is searched too, so a window of that process would be found even if
    // its handle was not known here.
    for (const platform::WindowInfo& window : platform::ListWindows())
        EXPECT_NE(window.processId, process);
    // The sender asks nothing before a send to another process's window: the
    // device's answer tells it the window was gone.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SendMessageW(probe, kDouble, 1, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    DWORD_PTR answer = 0xdeadbeef;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SendMessageTimeoutW(probe, kDouble, 1, 0, SMTO_NORMAL, 1000, &answer), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowLinkTest, SendsBetweenProcessesThatSendBackDoNotDeadlock)
{
    const HWND probe = StartProbe("serve");
    const HWND mine = NewWindow();

    // The probe sends back while this thread waits, and this thread sends to
    // the probe again while the probe waits.
    EXPECT_EQ(SendMessageW(probe, kCallBack, WPARAM(mine), 5), 11);

    // Both send at once: the probe's send to this thread may come while this
    // thread waits for its own, or after.
    ASSERT_TRUE(PostMessageW(probe, kSendTo, WPARAM(mine), 3));
    // While this thread waits for its 8, it must still be able to answer the probe's send, or both
    // would wait for each other.
    EXPECT_EQ(SendMessageW(probe, kDouble, 4, 0), 8);
    MSG done{};
    // The filter takes only kDone, but each look also answers sends to this thread's windows, in
    // case the probe's send comes only now. Its result, 3 doubled to 6, is in wParam.
    ASSERT_TRUE(AwaitCondition([&] { return PeekMessageW(&done, mine, kDone, kDone, PM_REMOVE) != FALSE; }))
        << "the probe's answer";
    EXPECT_EQ(done.wParam, 6u) << "the probe's send was answered";
}

TEST_F(WindowLinkTest, APostFromAProcessThatEndsAtOnceArrives)
{
    // A second start of a program posts to the running one and ends at once.
    // Its end wins the race with its connections only now and then, so the
    // probe does the same several times.
    const HWND mine = NewWindow();
    // The handle is passed as hexadecimal text, because the other program gets it on its command
    // line.
    char handle[16];
    std::snprintf(handle, sizeof handle, "%x", unsigned(mine));
    // Sets compare which posts arrived, without regard to their order.
    std::set<WPARAM> sent;
    for (WPARAM start = 1; start <= 20; ++start) {
        // Run gives back the exit code, so that program has already ended before its post is
        // looked for.
        ASSERT_EQ(Run({TOLVAR_PROBE_DIR "/post_probe", handle, std::to_string(start)}).first, 0);
        sent.insert(start);
    }
    std::set<WPARAM> received;
    const auto allArrived = [&] {
        // Takes all the posts that are there in one go; the wait calls this again until none of
        // the 20 is missing.
        for (MSG message{}; PeekMessageW(&message, mine, kPosted, kPosted, PM_REMOVE);)
            received.insert(message.wParam);
        return received == sent;
    };
    EXPECT_TRUE(AwaitCondition(allArrived)) << received.size() << " of " << sent.size() << " posts arrived";
}

TEST_F(WindowLinkTest, ActivationFocusAndPlacementOfAnotherProcesssWindowGoThroughTheDevice)
{
    const HWND probe = StartProbe("serve");
    // A visible window becomes the foreground window as it is created, which gives the probe
    // something to take over from.
    const HWND mine = NewWindow(WS_VISIBLE);
    ASSERT_EQ(GetForegroundWindow(), mine);

    EXPECT_TRUE(SetForegroundWindow(probe));
    EXPECT_EQ(GetForegroundWindow(), probe);
    // No message loop runs in between: this window's deactivation has been handled by the time
    // SetForegroundWindow returns.
    EXPECT_EQ(lastActivate_, WA_INACTIVE);
    // Activation comes before the focus, and the probe prints both in that order.
    EXPECT_EQ(probe_.ReadLine(), "activate 1");
    EXPECT_EQ(probe_.ReadLine(), "setfocus");
    EXPECT_EQ(GetFocus(), probe) << "the probe took the focus as it was activated";
    EXPECT_EQ(GetWindow(mine, GW_HWNDFIRST), probe) << "on top";

    EXPECT_TRUE(MoveWindow(probe, 10, 20, 30, 40, TRUE));
    EXPECT_EQ(probe_.ReadLine(), "windowpos 10 20 30 40");
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(probe, &rect));
    EXPECT_EQ(rect.left, 10);
    // MoveWindow takes a width and a height, while the rectangle holds edges: top 20 plus height
    // 40 gives bottom 60.
    EXPECT_EQ(rect.bottom, 60);
}

TEST_F(WindowLinkTest, AnotherProcesssWindowShownOrInvalidatedHereIsPaintedThere)
{
    const HWND probe = StartProbe("serve");
    // ShowWindow returns whether the window was visible before, so FALSE is right for a hidden
    // one. SW_SHOWNA shows it without activating it, so no activation line gets in between.
    EXPECT_FALSE(ShowWindow(probe, SW_SHOWNA));
    EXPECT_TRUE(IsWindowVisible(probe));
    // The placement comes with the send, the paint once the probe's loop
    // looks for one: in either order.
    std::set<std::string> lines{probe_.ReadLine(), probe_.ReadLine()};
    EXPECT_EQ(lines, (std::set<std::string>{"windowpos 0 0 100 100", "paint"}));

    EXPECT_TRUE(InvalidateRect(probe, nullptr, FALSE));
    EXPECT_EQ(probe_.ReadLine(), "paint");
}

TEST_F(WindowLinkTest, AToolListsTheWindowsAndPostsAndSendsToThem)
{
    const HWND probe = StartProbe("serve");
    const HWND child = GetWindow(probe, GW_CHILD);
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(probe, &process);
    // The tool connects to the device's socket directly and is not one of its processes, so it has
    // no windows or message queue of its own.
    auto connection = platform::wire::FrameSocket::Connect(platform::DeviceLink::SocketPath(root_));
    ASSERT_TRUE(connection);
    platform::wire::SocketChannel tool(std::move(*connection));

    std::vector<platform::WindowInfo> windows;
    ASSERT_EQ(platform::RequestWindowList(tool, windows), ERROR_SUCCESS);
    // The probe's window and its child are the only ones, as this test creates none; the parent is
    // listed before the child.
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].handle, probe);
    EXPECT_EQ(windows[0].className, u"ProbeWindow");
    EXPECT_EQ(windows[0].title, u"Probe");
    EXPECT_EQ(windows[0].processId, process);
    EXPECT_EQ(windows[0].threadId, thread);
    EXPECT_FALSE(windows[0].visible);
    EXPECT_EQ(windows[1].handle, child);
    EXPECT_EQ(windows[1].parent, probe);

    // A recognizable start value shows whether the result was written: the send below turns it
    // into 16, twice 8.
    LRESULT result = 0xdeadbeef;
    EXPECT_EQ(platform::RequestSend(tool, probe, kDouble, 8, 0, 1000, result), ERROR_SUCCESS);
    EXPECT_EQ(result, 16);
    EXPECT_EQ(platform::RequestPost(tool, probe, kPosted, 9, 1), ERROR_SUCCESS);
    EXPECT_EQ(probe_.ReadLine(), "posted 9 1");

    result = 0xdeadbeef;
    // No window has this handle. The tool gets the error as the status of its request, and the
    // result stays as it was.
    EXPECT_EQ(platform::RequestSend(tool, 0x7FFFFFF0, kDouble, 8, 0, 1000, result),
              ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(result, LRESULT(0xdeadbeef));
    EXPECT_EQ(platform::RequestPost(tool, 0x7FFFFFF0, kPosted, 9, 1), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowLinkTest, WhatAnotherProcessDidToThisOnesWindowsShowsHereBeforeWhatItSaidAfter)
{
    const HWND probe = StartProbe("serve");
    const HWND mine = NewWindow(WS_VISIBLE);
    // A child of this process in the probe's window goes with it.
    const HWND inProbes =
        CreateWindowExW(0, u"TestWindow", u"", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, probe, 0, 0, nullptr);
    ASSERT_NE(inProbes, 0u);
    // Waits for the probe's kDone, which it posts after its changes. Once that is here, the
    // changes must be visible here too.
    const auto awaitDone = [&] {
        MSG done{};
        return AwaitCondition([&] { return PeekMessageW(&done, mine, kDone, kDone, PM_REMOVE) != FALSE; });
    };

    ASSERT_TRUE(PostMessageW(probe, kRestyle, WPARAM(mine), LPARAM(WS_DISABLED)));
    ASSERT_TRUE(awaitDone());
    // The new style replaces the whole old one. WS_VISIBLE goes with it, so the window is now both
    // hidden and disabled.
    EXPECT_EQ(GetWindowLongW(mine, GWL_STYLE), LONG_PTR(WS_DISABLED));
    EXPECT_FALSE(IsWindowVisible(mine));
    EXPECT_FALSE(IsWindowEnabled(mine));
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(mine, &rect));
    // The probe also moved the window to 7, 9 with a size of 30 by 40, so its right and bottom
    // edges are 37 and 49.
    EXPECT_EQ(std::tuple(rect.left, rect.top, rect.right, rect.bottom), std::tuple(7, 9, 37, 49));

    // The window named in this message only receives the kDone. What goes is the probe's window
    // and with it the child made above, while this one stays, as the last check shows.
    ASSERT_TRUE(PostMessageW(probe, kDestroy, WPARAM(mine), 0));
    ASSERT_TRUE(awaitDone());
    EXPECT_FALSE(IsWindow(inProbes));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetWindowLongW(inProbes, GWL_STYLE), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_TRUE(IsWindow(mine));
}

TEST_F(WindowLinkTest, WhatAnotherProcessDidBeforeAnsweringASendShowsHereWhenTheSendReturns)
{
    const HWND probe = StartProbe("serve");
    const HWND mine = NewWindow(WS_VISIBLE);

    // The probe restyles and moves this process's window, and posts to it,
    // before it answers.
    EXPECT_EQ(SendMessageW(probe, kRestyle, WPARAM(mine), LPARAM(WS_DISABLED)), 0);
    EXPECT_EQ(GetWindowLongW(mine, GWL_STYLE), LONG_PTR(WS_DISABLED));
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(mine, &rect));
    EXPECT_EQ(std::tuple(rect.left, rect.top, rect.right, rect.bottom), std::tuple(7, 9, 37, 49));
    MSG done{};
    // A single look without waiting is enough, since the post has to be in the queue before the
    // send returns.
    EXPECT_TRUE(PeekMessageW(&done, mine, kDone, kDone, PM_REMOVE)) << "its post came before its answer";
}

TEST_F(WindowLinkTest, TheForegroundAndDesktopWindowsAreAnsweredHereAsAnyProcessChangesThem)
{
    // Reads from the device's own records how many requests this process has made so far, or 0 if
    // it has no record.
    const auto ownRequests = [&] {
        std::vector<platform::ProcessRecord> records;
        EXPECT_EQ(device().processes().service().List(records), DWORD(ERROR_SUCCESS));
        const auto own = std::ranges::find(records, device().processId(), &platform::ProcessRecord::id);
        return own == records.end() ? uint64_t(0) : own->requests;
    };
    // Tells whether asking for the foreground and desktop windows costs no request to the device.
    // Reading the count costs requests itself, so that cost is measured first and allowed for.
    const auto askedNothing = [&](HWND foreground) {
        const uint64_t before = ownRequests();
        const uint64_t listing = ownRequests() - before;
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(GetForegroundWindow(), foreground);
            EXPECT_EQ(GetDesktopWindow(), 0u) << "no shell names one";
        }
        // Two readings lie between the first count and this one. If a reading costs 1 and the
        // first gives 10, the second gives 11 and this one 12: a difference of 2, unless the loop
        // asked for something.
        return ownRequests() - before == 2 * listing;
    };
    const HWND probe = StartProbe("serve");
    const HWND mine = NewWindow(WS_VISIBLE);
    EXPECT_TRUE(askedNothing(mine)) << "this process's own change";

    ASSERT_TRUE(SetForegroundWindow(probe));
    // The change was made to another process's window, yet the answer is already known here
    // without asking.
    EXPECT_TRUE(askedNothing(probe));
    EXPECT_EQ(probe_.ReadLine(), "activate 1");

    // The probe's window goes with it: nothing is active any more, wherever
    // it is asked.
    ASSERT_TRUE(PostMessageW(probe, kExit, 0, 0));
    // The exit was only posted, so the foreground window becomes 0 at some later moment and has to
    // be waited for. The visible window of this process does not take its place.
    EXPECT_TRUE(AwaitCondition([] { return GetForegroundWindow() == 0; }));
    EXPECT_TRUE(askedNothing(0));
}
