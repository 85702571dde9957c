/*
 * Tests PhoneManager against the real phone application in its own process: taking over its
 * windows, keeping them hidden, passing its events to the program's main window and giving the
 * windows back. The test thread owns the program's window and pumps its messages, so it both
 * triggers events and receives them. Results are read from three sides: the messages the program
 * got, the state of the application's windows and the calls on the network.
 */
#include "companion/MainWindowIdentity.h"
#include "phone/MainWindowMessages.h"
#include "phone/PhoneManager.h"
#include "phone/WindowHelpers.h"
#include "phoneapp/PhoneAppMessages.h"
#include "platform/base/errors.h"
#include "platform/device/TelephonyService.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/tapi/tapi.h"
#include "platform/windows/message.h"
#include "platform/windows/metrics.h"
#include "platform/windows/window.h"
#include "support/BoundedThread.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

namespace {

using PhoneManager::StartMode;

// What the program gets when a phone window tried to show itself.
constexpr UINT kOpenPhonePage = kMainWindowOpenPage + kPhoneKeyPageOffset;

// Filled by the window procedure, which runs on the test thread that owns the window, and read on
// that same thread, so it needs no lock.
std::vector<UINT> g_programMessages;

// The program's main window: records the private messages it receives.
LRESULT ProgramProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= kMainWindowOpenPage && message <= kMainWindowMessageLast)
        g_programMessages.push_back(message);
    return DefWindowProcW(window, message, wParam, lParam);
}

// The test process is the program, with its main window "QLTolvar", on a
// device that runs the real phone application (\Windows\cprog.exe) beside the
// shell. The subclass procedures run on the thread that set them, so the
// test's thread pumps its messages while it waits for the application; a
// watcher turns each change the application tells of into a wake-up.
class PhoneManagerLinkTest : public LinkedDeviceTest {
protected:
    PhoneManagerLinkTest() : LinkedDeviceTest(Shell::Installed, PhoneApp::Installed) {}

    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it has to be checked for
        // here. TearDown copes with the event and the watcher not having been made.
        if (HasFatalFailure())
            return;
        g_programMessages.clear();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ProgramProcedure;
        windowClass.lpszClassName = u"QLTolvar";
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        program_ = CreateWindowExW(0, u"QLTolvar", u"Tolvar", 0, 0, 0, 100, 100, 0, 0, 0, nullptr);
        ASSERT_NE(program_, 0u);
        phoneApp_ = FindWindowW(kPhoneMainClass, nullptr);
        ASSERT_NE(phoneApp_, 0u);

        // An auto-reset event, opened by name so that the application's signals reach this
        // process. Each signal releases one wait of the watcher.
        changed_ = CreateEventW(nullptr, FALSE, FALSE, kPhoneAppChangedEvent);
        const DWORD thread = GetCurrentThreadId();
        // WM_NULL does nothing by itself, but its arrival wakes the pumping thread, which can then
        // test its condition again. The thread id is taken outside because inside the lambda it
        // would be the watcher's own.
        watcher_.emplace([this, thread] {
            while (WaitForSingleObject(changed_, INFINITE) == WAIT_OBJECT_0 && !stopping_)
                PostThreadMessageW(thread, WM_NULL, 0, 0);
        });
    }

    void TearDown() override
    {
        // Runs first, while the application and its windows still exist to be given back.
        PhoneManager::Stop();
        if (watcher_) {
            // The flag has to be set before the event. The other way round, the watcher could
            // wake, see false and go back to a wait that nothing ends.
            stopping_ = true;
            SetEvent(changed_);
            // The watcher waits on the event, so it has to be gone before the handle is closed.
            watcher_.reset();
        }
        if (changed_)
            CloseHandle(changed_);
        LinkedDeviceTest::TearDown();
    }

    static bool Received(UINT message)
    {
        return std::ranges::find(g_programMessages, message) != g_programMessages.end();
    }

    // Asks the simulated network and not the application, so a call counts only in the state it
    // has really reached.
    int CallsIn(DWORD state)
    {
        platform::NetworkState network;
        EXPECT_EQ(device().telephony().State(network), ERROR_SUCCESS);
        return int(std::ranges::count_if(
            network.calls, [&](const platform::NetworkCall& call) { return call.state == state; }));
    }

    // The application's windows that PhoneManager takes, found as a user of
    // the device would see them.
    struct Window {
        const char* name;
        HWND window;
        PhoneWindowKind kind;
    };
    // Looks the windows up on each call. The two dialogs share a class, so they can only be told
    // apart by their owner.
    std::vector<Window> PhoneWindows() const
    {
        const HWND dial = FindWindowW(kPhoneDialClass, nullptr);
        return {
            {.name = "main", .window = phoneApp_, .kind = PhoneWindowKind::Main},
            {.name = "call log",
             .window = FindWindowW(kPhoneLogClass, nullptr),
             .kind = PhoneWindowKind::CallLog},
            {.name = "shortcuts",
             .window = FindWindowW(kPhoneShortcutClass, nullptr),
             .kind = PhoneWindowKind::Shortcuts},
            {.name = "incoming-call dialog",
             .window = OwnedDialog(phoneApp_),
             .kind = PhoneWindowKind::CallDialog},
            {.name = "dial-pad dialog", .window = OwnedDialog(dial), .kind = PhoneWindowKind::DialPad},
        };
    }

    // Walks the top-level windows from the front and returns the first dialog that belongs to the
    // owner, or 0. An owner of 0, from a window that was not found, gives 0 as well, because
    // GetWindow then returns nothing to walk.
    static HWND OwnedDialog(HWND owner)
    {
        for (HWND top = GetWindow(owner, GW_HWNDFIRST); top; top = GetWindow(top, GW_HWNDNEXT)) {
            WCHAR name[32] = {};
            GetClassNameW(top, name, 32);
            if (GetWindow(top, GW_OWNER) == owner && std::u16string(name) == kPhoneDialogClass)
                return top;
        }
        return 0;
    }

    // Asks the application how often a message got through to its own window procedure. The count
    // is never set back here, so tests compare it with what has arrived since the application
    // started.
    LRESULT ForwardedToPhoneApp(UINT message) const
    {
        return SendMessageW(phoneApp_, kPhoneForwardedKeyCount, message, 0);
    }

    HWND program_ = 0;
    HWND phoneApp_ = 0;
    HANDLE changed_ = 0;
    std::atomic<bool> stopping_ = false;
    std::optional<BoundedThread> watcher_;
};

TEST_F(PhoneManagerLinkTest, StartTakesOverTheApplicationsWindowsInItsProcess)
{
    ASSERT_TRUE(PhoneManager::Start(StartMode::Initial));
    for (const Window& expected : PhoneWindows()) {
        SCOPED_TRACE(expected.name);
        ASSERT_NE(expected.window, 0u);
        EXPECT_EQ(PhoneManager::KindOf(expected.window), expected.kind);
        EXPECT_FALSE(IsWindowVisible(expected.window));
        // Hiding alone is not enough: this style also keeps a click from making the window the
        // active one.
        EXPECT_TRUE(GetWindowLongW(expected.window, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
    }
    for (const HWND dialog : {OwnedDialog(phoneApp_), OwnedDialog(FindWindowW(kPhoneDialClass, nullptr))}) {
        const HWND menuBar = FindMenuBar(dialog);
        ASSERT_NE(menuBar, 0u) << "the application made its dialogs' menu bars through the shell";
        RECT rect{};
        ASSERT_TRUE(GetWindowRect(menuBar, &rect));
        // A left edge at the screen's width or beyond puts the whole bar outside: on a screen 240
        // wide, 240 is the first column not shown.
        EXPECT_GE(rect.left, GetSystemMetrics(SM_CXSCREEN)) << "moved off screen";
        EXPECT_GE(rect.top, GetSystemMetrics(SM_CYSCREEN));
    }
}

TEST_F(PhoneManagerLinkTest, AnIncomingCallShowsTheProgramInsteadAndAnswersThroughTheApplication)
{
    ASSERT_TRUE(PhoneManager::Start(StartMode::Initial));
    ASSERT_EQ(Devicectl({"call", "in", "5550123"}).first, 0);
    // The message arrives when a phone window tries to show itself, so it marks the moment from
    // which the hiding can be checked.
    ASSERT_TRUE(PumpMessagesUntil([] { return Received(kOpenPhonePage); }));
    const HWND incoming = OwnedDialog(phoneApp_);
    // Waits until the application has got as far as its soft-key bar. Checked any earlier, the
    // windows might be hidden only because the application had not finished showing them.
    EXPECT_TRUE(PumpMessagesUntil([&] { return FindWindowW(kSoftKeyBarClass, nullptr) != 0; }))
        << "the application went on with the call";
    EXPECT_FALSE(IsWindowVisible(phoneApp_)) << "hidden again at once";
    EXPECT_FALSE(IsWindowVisible(incoming));
    EXPECT_EQ(CallsIn(LINECALLSTATE_OFFERING), 1);

    ASSERT_TRUE(PhoneManager::SendAnswer());
    // The answer goes through the application, so the change on the network comes later and the
    // messages have to be pumped until then.
    EXPECT_TRUE(PumpMessagesUntil([&] { return CallsIn(LINECALLSTATE_CONNECTED) == 1; }));
    EXPECT_FALSE(IsWindowVisible(phoneApp_));
}

TEST_F(PhoneManagerLinkTest, StopGivesTheWindowsBackAndStartTakesThemAgain)
{
    ASSERT_TRUE(PhoneManager::Start(StartMode::Initial));
    ASSERT_TRUE(PostMessageW(phoneApp_, kPhoneKeyChar, '5', 0));
    ASSERT_TRUE(PumpMessagesUntil([] { return Received(kMessageChar); }));
    // The program has the key by now, so a count of 0 means that the application's procedure was
    // passed over, not that the key is still on its way.
    EXPECT_EQ(ForwardedToPhoneApp(kPhoneKeyChar), 0) << "swallowed on the way";

    PhoneManager::Stop();
    // The first key's message has to go, or the check below that the program hears nothing more
    // would fail, and the last wait would end at once.
    g_programMessages.clear();
    ASSERT_TRUE(PostMessageW(phoneApp_, kPhoneKeyChar, '5', 0));
    EXPECT_TRUE(PumpMessagesUntil([&] { return ForwardedToPhoneApp(kPhoneKeyChar) == 1; }))
        << "the application's own procedure gets it unchanged";
    // After Stop, the same kind of show that would have been hidden and reported has to leave the
    // window visible and the program untold.
    ASSERT_EQ(Devicectl({"phoneapp", "show", "main"}).first, 0);
    EXPECT_TRUE(PumpMessagesUntil([&] { return IsWindowVisible(phoneApp_); }));
    EXPECT_TRUE(g_programMessages.empty());

    ASSERT_TRUE(PhoneManager::Start(StartMode::Initial));
    for (const Window& expected : PhoneWindows()) {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(PhoneManager::KindOf(expected.window), expected.kind);
        EXPECT_FALSE(IsWindowVisible(expected.window)) << "taken again";
    }
    ASSERT_TRUE(PostMessageW(phoneApp_, kPhoneKeyChar, '7', 0));
    EXPECT_TRUE(PumpMessagesUntil([] { return Received(kMessageChar); }));
    // The 1 is the key that arrived while PhoneManager was stopped. The '7' must not raise it to
    // 2.
    EXPECT_EQ(ForwardedToPhoneApp(kPhoneKeyChar), 1);
}

} // namespace
