/*
 * Sends messages to the frame's window, which runs the program's own procedure, and checks their
 * effect on the frame, its timers, the keys, the touch queue and the change listeners. The last
 * group of tests calls the hooks that TAPI uses for incoming calls, some from a second thread.
 * SetUp registers the procedure, so a test makes its frame after that. Held keys, captures, the
 * popup's state and the settings outlive a single test, which is why tests and TearDown put them
 * back. Time moves only when a test advances the simulated clock.
 */
#include "FrameTest.h"

#include "app/DbChangeListener.h"
#include "app/PowerNotifier.h"
#include "app/SettingsFlags.h"
#include "companion/MainWindowIdentity.h"
#include "phone/Keys.h"
#include "platform/device/DeviceControl.h"
#include "platform/device/DeviceSettings.h"
#include "platform/device/InputService.h"
#include "platform/device/TelephonyService.h"
#include "platform/tapi/TapiControl.h"
#include "program/IncomingCallLink.h"
#include "program/MainWindow.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "support/BoundedThread.h"

#include <atomic>
#include <tuple>
#include <vector>

namespace {

using platform::CallAction;
using platform::CallOrder;
using platform::CallOutcome;

// Records what the main window asks of the change listeners.
class RecordingListener : public DbChangeListener {
public:
    // No test registers a listener by hand: one that has been constructed is reached by the main
    // window, so it has to be declared before the message is sent.
    void Start(HWND window) override { calls.push_back({"start", window}); }
    void Close() override { calls.push_back({"close", 0}); }
    // Keeps the object's id and not the address, as the report belongs to the sender.
    void OnNotification(const CENOTIFICATION& notification) override { seen.push_back(notification.oid); }
    void Dispatch(const DbChange&) override {}

    struct Call {
        std::string what;
        HWND window;
        // Lets a test compare the whole list of calls at once, their order included.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    std::vector<CEOID> seen;
};

// The frame's main window runs the program's own procedure.
class MainWindowTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The base class has already registered this name with another procedure, and a second
        // registration would fail. It can be removed here because no window of the class exists
        // yet.
        ASSERT_TRUE(UnregisterClassW(kClassName, 0));
        const WNDCLASSW windowClass{.lpfnWndProc = MainWndProc, .lpszClassName = kClassName};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        // Saved because the settings are shared by the process; TearDown writes it back.
        ownScreen_ = AppSettings::Instance().GetFlag(SettingsFlag::OwnIncomingCallScreen);
        Keys::Reset(Keys::kAllSlots);
    }
    void TearDown() override
    {
        // Ends when the front key reads 0, which means that none is held. Resetting the slots is a
        // separate step.
        while (const DWORD held = Keys::FrontHeldKey())
            Keys::RemoveHeldKey(held);
        Keys::Reset(Keys::kAllSlots);
        // The popup goes while the frame and the device of the base class are still there.
        incoming_.reset();
        AppSettings::Instance().SetFlag(SettingsFlag::OwnIncomingCallScreen, ownScreen_);
        FrameTest::TearDown();
    }

    // Asked of the frame each time, because closing replaces the window and a kept handle would go
    // stale.
    HWND window() { return frame().window(); }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        // The window belongs to this thread, so the procedure has run to its end when this
        // returns, and its effects can be checked at once.
        return SendMessageW(window(), message, wParam, lParam);
    }
    int CurrentTab() { return (MainPagesWindow::Current())->currentTab(); }

    // Gives the line the main window's hooks, without which a simulated call would reach neither
    // the frame nor the popup.
    void InitialiseLine() { ASSERT_TRUE(TapiLine::Initialize(0, MainWindowTapiHooks())); }
    void Act(const CallOrder& order)
    {
        CallOutcome outcome;
        // An assertion here leaves only this helper; the test that called it goes on.
        ASSERT_EQ(device().telephony().Act(order, outcome), ERROR_SUCCESS);
        // The hooks' frame pass sends to the main window, which this thread
        // serves while TAPI's thread works.
        for (int tries = 0; !platform::control::WaitForLineCallbacks(std::chrono::milliseconds(1)); ++tries) {
            // Each try waits up to a millisecond, so a callback that never ends fails the test
            // after ten thousand tries and does not hang it.
            ASSERT_LT(tries, 10000);
            Pump();
        }
        // Takes what the last callback left in the queue after the loop's last pump.
        Pump();
    }

    // Declared before the popup, which is built on it, and so destroyed after it.
    IncomingCallLink incomingLink_;
    std::unique_ptr<IncomingCallWindow> incoming_;
    bool ownScreen_ = false;
};

TEST_F(MainWindowTest, PrivateMessagesDoNothingBeforeTheFrameIsReady)
{
    // Stops once the window exists, so that messages meet a frame which is not ready.
    MakeFrame(Made::WindowOnly);
    const HANDLE watcher = PowerNotifier::Watcher();
    const size_t timers = FrameWindow::TimerCount();
    for (const UINT message :
         {kMainWindowOpenPage + MainPagesWindow::Favourites, kMainWindowOpenPage + MainPagesWindow::CallLog,
          kMainWindowOpenPage + MainPagesWindow::Contacts, kMainWindowOpenPage + MainPagesWindow::DialPad,
          kMessageRedraw, kMainWindowOpenPage + kPhoneKeyPageOffset, kMessageWakeUp}) {
        SCOPED_TRACE(message);
        // A marker that would be overwritten if handling the message led to a call that sets an
        // error.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(Send(message), 0);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
        EXPECT_EQ(frame().displayMode(), DisplayMode::Hidden);
        EXPECT_EQ(frame().processingTimer(), 0u) << "no redraw";
        EXPECT_EQ(FrameWindow::TimerCount(), timers);
        EXPECT_EQ(PowerNotifier::Watcher(), watcher) << "no power watch";
        EXPECT_FALSE(IsWindowVisible(window()));
    }
}

TEST_F(MainWindowTest, PageMessagesOpenTheirTabOnceTheFrameIsReady)
{
    MakeFrame();
    const struct {
        const char* name;
        UINT message;
        int tab;
    } cases[] = {
        {.name = "dial pad",
         .message = kMainWindowOpenPage + MainPagesWindow::DialPad,
         .tab = MainPagesWindow::DialPad},
        {.name = "favourites",
         .message = kMainWindowOpenPage + MainPagesWindow::Favourites,
         .tab = MainPagesWindow::Favourites},
        {.name = "call log",
         .message = kMainWindowOpenPage + MainPagesWindow::CallLog,
         .tab = MainPagesWindow::CallLog},
        {.name = "contacts",
         .message = kMainWindowOpenPage + MainPagesWindow::Contacts,
         .tab = MainPagesWindow::Contacts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Send(c.message), 0);
        EXPECT_EQ(CurrentTab(), c.tab);
        EXPECT_EQ(frame().displayMode(), DisplayMode::Pages);
    }
}

TEST_F(MainWindowTest, RedrawMessageLooksForACallThenRedraws)
{
    MakeFrame();
    InitialiseLine();
    // With no call the message still starts the drawing timer, but the frame does not change to
    // its in-call state.
    EXPECT_EQ(Send(kMessageRedraw), 0);
    EXPECT_FALSE(frame().inCall());
    EXPECT_NE(frame().processingTimer(), 0u);

    Act({.action = CallAction::Incoming, .text = u"5551234"});
    Act({.action = CallAction::Answer});
    // The first message left this timer running. Without it, a timer found below can only come
    // from the second message.
    frame().DestroyTimer(frame().processingTimer());
    EXPECT_EQ(Send(kMessageRedraw), 0);
    EXPECT_TRUE(frame().inCall());
    EXPECT_NE(frame().processingTimer(), 0u);
}

TEST_F(MainWindowTest, TimerMessagesStartTheFramesTimersOnlyWhenTheyDoNotRun)
{
    MakeFrame();
    FrameWindow::TimerRecord record;

    // A wParam of 1 starts the timer and 0 stops it.
    EXPECT_EQ(Send(kMessageConcealTimer, 1), 0);
    const UINT_PTR concealing = frame().concealingTimer();
    ASSERT_NE(concealing, 0u);
    ASSERT_TRUE(FrameWindow::FindTimer(concealing, record));
    EXPECT_EQ(record.period, FrameWindow::kConcealingPeriodMs);
    EXPECT_EQ(Send(kMessageConcealTimer, 1), 0);
    EXPECT_EQ(frame().concealingTimer(), concealing) << "a running timer is kept";
    EXPECT_EQ(Send(kMessageConcealTimer, 0), 0);
    EXPECT_EQ(frame().concealingTimer(), 0u);
    EXPECT_FALSE(FrameWindow::FindTimer(concealing, record));

    // Set to something other than 0, so that the message can be seen to clear it.
    frame().retryCounter() = 5;
    EXPECT_EQ(Send(kMessageRetryPhoneWindow), 0);
    EXPECT_EQ(frame().retryCounter(), 0u);
    const UINT_PTR retry = frame().retryTimer();
    ASSERT_TRUE(FrameWindow::FindTimer(retry, record));
    EXPECT_EQ(record.period, FrameWindow::kRetryPeriodMs);
    // Here a second message keeps the running timer but does start the count again, which allows a
    // full new round of tries.
    frame().retryCounter() = 3;
    EXPECT_EQ(Send(kMessageRetryPhoneWindow), 0);
    EXPECT_EQ(frame().retryCounter(), 0u);
    EXPECT_EQ(frame().retryTimer(), retry);
}

TEST_F(MainWindowTest, KeyMessagesReachTheKeysAndTheNextPassReportsThem)
{
    MakeFrame();
    struct Step {
        UINT message;
        WPARAM wParam;
    };
    // A down and an up with no pass between them leave the slot Tapped, so a short press is not
    // lost before a pass sees it. Characters set their slot to Pressed but leave no held key,
    // hence the default of 0.
    const struct {
        const char* name;
        std::vector<Step> steps;
        int slot;
        KeyState state;
        DWORD held = 0;
    } cases[] = {
        {.name = "private key down",
         .steps = {{kMessageKeyDown, VK_UP}},
         .slot = Keys::kUp,
         .state = KeyState::Pressed,
         .held = VK_UP},
        {.name = "key down",
         .steps = {{WM_KEYDOWN, VK_TVOLUMEUP}},
         .slot = Keys::kVolumeUp,
         .state = KeyState::Pressed,
         .held = VK_TVOLUMEUP},
        {.name = "private key up",
         .steps = {{kMessageKeyDown, VK_UP}, {kMessageKeyUp, VK_UP}},
         .slot = Keys::kUp,
         .state = KeyState::Tapped},
        {.name = "key up",
         .steps = {{WM_KEYDOWN, VK_DOWN}, {WM_KEYUP, VK_DOWN}},
         .slot = Keys::kDown,
         .state = KeyState::Tapped},
        {.name = "private character",
         .steps = {{kMessageChar, '#'}},
         .slot = Keys::kPound,
         .state = KeyState::Pressed},
        {.name = "character",
         .steps = {{WM_CHAR, '7'}},
         .slot = Keys::kDigit0 + 7,
         .state = KeyState::Pressed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The key state is shared by all the cases, so both the slots and the held keys are
        // emptied first.
        Keys::Reset(Keys::kAllSlots);
        while (const DWORD held = Keys::FrontHeldKey())
            Keys::RemoveHeldKey(held);
        // Each case has to start the timer itself, or one left by the case before would hide a
        // missing redraw.
        frame().DestroyTimer(frame().processingTimer());
        for (const Step& step : c.steps)
            EXPECT_EQ(Send(step.message, step.wParam), 0);
        EXPECT_EQ(Keys::State(c.slot), c.state);
        EXPECT_EQ(Keys::FrontHeldKey(), c.held);
        EXPECT_NE(frame().processingTimer(), 0u) << "redrawn";
        EXPECT_TRUE(frame().fast());
    }

    Send(WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(Keys::FrontHeldKey(), VK_LEFT);
    // The message changes only the slot's state. It takes a pass, run by the timer once the clock
    // has moved, to turn that into an event.
    Run(5);
    EXPECT_EQ(Keys::Event(Keys::kLeft), KeyEvent::Press) << "the frame's timer ran a pass";
    Send(WM_KEYUP, VK_LEFT);
}

TEST_F(MainWindowTest, ACapturedKeyComesOnlyAsAHotKey)
{
    MakeFrame();
    // A captured key arrives as a hot key. Taking the plain message as well would count one press
    // twice.
    Keys::Capture(window(), Keys::kEnd);
    ASSERT_EQ(Keys::CaptureCount(Keys::kEnd), 1);
    Send(WM_KEYDOWN, VK_TEND);
    EXPECT_EQ(Keys::State(Keys::kEnd), KeyState::Idle);
    Send(WM_KEYUP, VK_TEND);
    EXPECT_EQ(Keys::State(Keys::kEnd), KeyState::Idle);

    // The low word of lParam holds the modifiers and the high word the key; MOD_KEYUP among the
    // modifiers marks the release.
    Send(WM_HOTKEY, VK_TEND, MAKELPARAM(0, VK_TEND));
    EXPECT_EQ(Keys::State(Keys::kEnd), KeyState::Pressed);
    Send(WM_HOTKEY, VK_TEND, MAKELPARAM(MOD_KEYUP, VK_TEND));
    EXPECT_EQ(Keys::State(Keys::kEnd), KeyState::Tapped);
    // Captures are counted outside the frame, so one left behind would show up in a later test.
    Keys::Release(window(), Keys::kEnd, Keys::ReleaseMode::Forced);
}

TEST_F(MainWindowTest, TheTalkKeyUpTakesTheKeyBackWhileTheProgramIsNotInFront)
{
    MakeFrame();
    // The key is taken back only when the program is behind and no call is offered; either
    // condition alone leaves the count at 0.
    const struct {
        const char* name;
        bool inFront;
        IncomingCallState incoming;
        int captures;
    } cases[] = {
        {.name = "behind", .inFront = false, .incoming = IncomingCallState::Idle, .captures = 1},
        {.name = "in front", .inFront = true, .incoming = IncomingCallState::Idle, .captures = 0},
        {.name = "a call is offered", .inFront = false, .incoming = IncomingCallState::Shown, .captures = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame().SetFocused(c.inFront);
        frame().OnActivate(c.inFront);
        // Taking the focus can itself capture the key, so the capture is dropped after the focus
        // is set. A count of 1 below then comes from the key-up alone.
        Keys::Release(window(), Keys::kTalk, Keys::ReleaseMode::Forced);
        ASSERT_EQ(Keys::CaptureCount(Keys::kTalk), 0);
        IncomingCallWindow::State() = c.incoming;
        Send(WM_KEYUP, VK_TTALK);
        EXPECT_EQ(Keys::CaptureCount(Keys::kTalk), c.captures);
    }
    // The state is shared by the process, and the last case left it at Shown.
    IncomingCallWindow::State() = IncomingCallState::Idle;
    Keys::Release(window(), Keys::kTalk, Keys::ReleaseMode::Forced);
}

TEST_F(MainWindowTest, TheTalkHotKeyBringsTheProgramForwardOnItsReleaseWhileNotInFront)
{
    MakeFrame();
    const HWND other = MakeDesktop();
    SetForegroundWindow(other);
    // Focus and activation are separate states of the frame, and both have to say that it is
    // behind.
    frame().SetFocused(false);
    frame().OnActivate(false);

    EXPECT_EQ(Send(WM_HOTKEY, VK_TTALK, MAKELPARAM(0, VK_TTALK)), 0);
    EXPECT_EQ(frame().displayMode(), DisplayMode::Hidden) << "the press does nothing";
    EXPECT_EQ(Keys::State(Keys::kTalk), KeyState::Idle);
    EXPECT_EQ(GetForegroundWindow(), other);

    EXPECT_EQ(Send(WM_HOTKEY, VK_TTALK, MAKELPARAM(MOD_KEYUP, VK_TTALK)), 0);
    EXPECT_EQ(frame().displayMode(), DisplayMode::Pages);
    EXPECT_EQ(GetForegroundWindow(), window());
    // The release is used up by coming forward. If it were also left in the slot, the next pass
    // would take it for a press of the talk key on the page just opened.
    EXPECT_EQ(Keys::State(Keys::kTalk), KeyState::Idle);
    EXPECT_EQ(Keys::Event(Keys::kTalk), KeyEvent::None);
    EXPECT_FALSE(Keys::AnyKeyActive());

    frame().SetFocused(true);
    frame().OnActivate(true);
    Send(WM_HOTKEY, VK_TTALK, MAKELPARAM(0, VK_TTALK));
    EXPECT_EQ(Keys::State(Keys::kTalk), KeyState::Pressed) << "in front it is a key like the others";
    Keys::Release(window(), Keys::kTalk, Keys::ReleaseMode::Forced);
}

TEST_F(MainWindowTest, BroughtToTheFrontTheWindowTakesTheFocusAndWithItTheTalkKey)
{
    MakeFrame();
    const HWND other = MakeDesktop();
    SetForegroundWindow(other);
    ASSERT_EQ(Keys::CaptureCount(Keys::kTalk), 0);

    // The frame is told nothing directly here: coming to the foreground has to bring the focus,
    // and the focus the capture.
    SetForegroundWindow(window());
    EXPECT_EQ(GetFocus(), window());
    EXPECT_TRUE(frame().focused());
    EXPECT_EQ(Keys::CaptureCount(Keys::kTalk), 1) << "the talk key reaches the program in front";

    SetForegroundWindow(other);
    EXPECT_FALSE(frame().focused());
    EXPECT_EQ(Keys::CaptureCount(Keys::kTalk), 0) << "behind, the shell has it again";
}

TEST_F(MainWindowTest, ChangeReportsGoToEveryListener)
{
    MakeFrame();
    RecordingListener first;
    RecordingListener second;
    CENOTIFICATION report{.dwSize = sizeof(CENOTIFICATION), .uType = DB_CEOID_CREATED, .oid = 77};
    frame().DestroyTimer(frame().processingTimer());
    EXPECT_EQ(Send(WM_DBNOTIFICATION, 0, LPARAM(&report)), 0);
    EXPECT_EQ(first.seen, std::vector<CEOID>{77});
    EXPECT_EQ(second.seen, std::vector<CEOID>{77});
    EXPECT_NE(frame().processingTimer(), 0u) << "redrawn";
    // A notification without a report is passed to no listener; the count stays at one.
    EXPECT_EQ(Send(WM_DBNOTIFICATION, 0, 0), 0);
    EXPECT_EQ(first.seen.size(), 1u);
}

TEST_F(MainWindowTest, AStylusDownCapturesOnceAndTheUpReleases)
{
    MakeFrame();
    const HWND other = MakeDesktop();
    InputQueue& input = InputQueue::Instance();

    EXPECT_EQ(Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20)), 0);
    EXPECT_EQ(GetCapture(), window());
    EXPECT_EQ(input.queuedCount(), 1u);

    // Another window takes the capture: a second down without an up does not
    // take it back.
    SetCapture(other);
    // The second down is still queued as input; only the capture is left alone.
    EXPECT_EQ(Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40)), 0);
    EXPECT_EQ(GetCapture(), other);
    EXPECT_EQ(input.queuedCount(), 2u);
    // Given back so that the up below has a capture to release.
    SetCapture(window());

    // WORD(-3) is 65533, and reading it as unsigned would put the point far to the right of the
    // screen, not 3 to the left of it.
    EXPECT_EQ(Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(WORD(-3), WORD(-7))), 0);
    EXPECT_EQ(input.currentPoint().x, -3) << "coordinates are signed";
    EXPECT_EQ(input.currentPoint().y, -7);
    EXPECT_EQ(input.queuedCount(), 2u) << "a move is not queued";

    EXPECT_EQ(Send(WM_LBUTTONUP, 0, MAKELPARAM(30, 40)), 0);
    EXPECT_EQ(GetCapture(), 0u);
    EXPECT_EQ(input.queuedCount(), 3u);

    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(GetCapture(), window()) << "after the up a down captures again";
    // Releases the capture, which would otherwise outlast the test.
    Send(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
}

TEST_F(MainWindowTest, CreateAndDestroyClearTheTouchState)
{
    MakeFrame();
    InputQueue& input = InputQueue::Instance();
    // The messages are only sent: the window is neither made again nor destroyed, so both cases
    // can use it.
    for (const UINT message : {UINT(WM_CREATE), UINT(WM_DESTROY)}) {
        SCOPED_TRACE(message);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
        // Turns the queued down into a pressed pointer. The next down then stays in the queue, so
        // the message has both a queue and a pressed state to clear.
        input.Process();
        ASSERT_TRUE(input.IsPointerDown());
        Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 22));
        EXPECT_EQ(Send(message), 0);
        EXPECT_EQ(input.queuedCount(), 0u);
        EXPECT_FALSE(input.IsPointerDown());
        EXPECT_EQ(input.gesture(), Gesture::None);
    }
    EXPECT_EQ(GetCapture(), 0u) << "WM_DESTROY released the capture";
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(GetCapture(), window()) << "and forgot it";
    Send(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
}

TEST_F(MainWindowTest, CloseMakesAHiddenWindowOfTheSameClassAndTitleInItsPlace)
{
    MakeFrame();
    RecordingListener listener;
    constexpr UINT_PTR kWindowTimer = 77;
    // An id chosen by the test, which can be looked up again after the window has changed.
    ASSERT_EQ(frame().CreateTimer(500, kWindowTimer), kWindowTimer);
    const HWND old = window();

    EXPECT_EQ(Send(WM_CLOSE), 0);
    const HWND made = window();
    EXPECT_FALSE(IsWindow(old));
    ASSERT_NE(made, 0u);
    EXPECT_NE(made, old);
    EXPECT_FALSE(IsWindowVisible(made));
    // The search also finds hidden windows, and other processes look for the program by this class
    // and title.
    EXPECT_EQ(FindWindowW(kClassName, u"Tolvar"), made);
    // The listeners leave the old window before they start on the new one, so no report is aimed
    // at a window that is gone.
    EXPECT_EQ(listener.calls, (std::vector<RecordingListener::Call>{{"close", 0}, {"start", made}}));
    FrameWindow::TimerRecord record;
    ASSERT_TRUE(FrameWindow::FindTimer(kWindowTimer, record));
    EXPECT_EQ(record.window, made) << "the timers moved to the new window";
    EXPECT_NE(FrameWindow::Current(), nullptr) << "the program goes on";
}

TEST_F(MainWindowTest, ActivationMakesTheWindowExactlyVisibleAndStartsTheListeners)
{
    MakeFrame();
    RecordingListener listener;
    // Starts with more style bits than WS_VISIBLE. After activation the style has to equal
    // WS_VISIBLE exactly, so setting that bit on top of the others would not be enough.
    // Deactivation has to leave them all as they are.
    SetWindowLongW(window(), GWL_STYLE, WS_VISIBLE | WS_DISABLED | 0x00C00000);

    EXPECT_EQ(Send(WM_ACTIVATE, WA_INACTIVE), 0);
    EXPECT_EQ(DWORD(GetWindowLongW(window(), GWL_STYLE)), DWORD(WS_VISIBLE | WS_DISABLED | 0x00C00000));
    EXPECT_TRUE(listener.calls.empty());

    EXPECT_EQ(Send(WM_ACTIVATE, WA_ACTIVE), 0);
    EXPECT_EQ(DWORD(GetWindowLongW(window(), GWL_STYLE)), DWORD(WS_VISIBLE));
    EXPECT_EQ(listener.calls, (std::vector<RecordingListener::Call>{{"start", window()}}));
    EXPECT_TRUE(frame().windowActive());
    EXPECT_TRUE(platform::control::InputPanelButtonHidden(window()));
    EXPECT_TRUE(IsWindowVisible(window()));

    EXPECT_EQ(Send(WM_ACTIVATE, WA_INACTIVE), 0);
    EXPECT_FALSE(frame().windowActive());
}

TEST_F(MainWindowTest, ATurnOfTheScreenLaysTheFrameOutForItAndKeepsItsDisplayMode)
{
    MakeFrame();
    const struct {
        const char* name;
        DisplayMode mode;
        bool shown;
    } cases[] = {
        {.name = "on its pages", .mode = DisplayMode::Pages, .shown = true},
        {.name = "hidden", .mode = DisplayMode::Hidden, .shown = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shown) {
            EXPECT_EQ(Send(kMainWindowOpenPage + MainPagesWindow::Contacts), 0);
            // Shown on the screen, which the device turns from there.
            Run(100);
        } else
            frame().SetDisplayMode(DisplayMode::Hidden);
        ASSERT_EQ(frame().displayMode(), c.mode);
        // Turns to landscape and back, so the second case starts in portrait like the first.
        for (const auto& [width, height, orientation] :
             {std::tuple{kHeight, kWidth, ScreenOrientation::Landscape},
              std::tuple{kWidth, kHeight, ScreenOrientation::Portrait}}) {
            SCOPED_TRACE(width);
            platform::ScreenSize turned;
            ASSERT_EQ(device().input().Rotate(turned), DWORD(ERROR_SUCCESS));
            ASSERT_EQ(turned.width, width);
            // The turn is made on the device, and the window hears of it only through the messages
            // delivered here.
            Pump();
            RECT rect{};
            GetWindowRect(window(), &rect);
            EXPECT_EQ(rect.right - rect.left, width) << "the window fills the turned screen";
            EXPECT_EQ(rect.bottom - rect.top, height);
            EXPECT_EQ(GetScreenMetrics().orientation, orientation);
            EXPECT_EQ(frame().width(), width);
            EXPECT_EQ(frame().height(), height);
            const MainPagesWindow* pages = MainPagesWindow::Current();
            ASSERT_NE(pages, nullptr);
            EXPECT_EQ(pages->width(), width) << "the pages are laid out again";
            EXPECT_EQ(pages->height(), height);
            // The surface drawn on has to follow the turn too, or drawing would keep the old width
            // and height.
            EXPECT_EQ(Display::Instance()->backSurface().width(), uint32_t(width));
            EXPECT_EQ(Display::Instance()->backSurface().height(), uint32_t(height));
            EXPECT_EQ(frame().displayMode(), c.mode);
            // A hidden frame is laid out for the new size as well, but the turn must not bring it
            // onto the screen.
            EXPECT_EQ(frame().visibility() == Visibility::Shown, c.shown);
            if (c.shown) {
                EXPECT_EQ(CurrentTab(), MainPagesWindow::Contacts);
            }
        }
    }
}

TEST_F(MainWindowTest, MessagesWithoutAFrameGoToTheDefaultProcedure)
{
    MakeFrame();
    // Kept because window() goes through the frame, which is deleted next while its window stays.
    const HWND made = window();
    delete FrameWindow::Current();
    ASSERT_EQ(FrameWindow::Current(), nullptr);
    EXPECT_EQ(SendMessageW(made, kMainWindowOpenPage + MainPagesWindow::DialPad, 0, 0), 0);
    EXPECT_EQ(SendMessageW(made, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1)), 0);
    EXPECT_EQ(GetCapture(), 0u);
    // The default procedure answers TRUE once it has set the text, which a procedure that merely
    // returned 0 would not.
    EXPECT_EQ(SendMessageW(made, WM_SETTEXT, 0, LPARAM(u"Renamed")), TRUE) << "the default procedure ran";
    // Destroyed through the saved handle, as there is no frame left to ask for it.
    DestroyWindow(made);
}

TEST_F(MainWindowTest, TheExitMessageEndsTheProgram)
{
    MakeFrame();
    // Clears what may have been set before, so that the last check speaks for this exit alone.
    TakeFailureFlag();
    EXPECT_EQ(Send(kMessageExit), 0);
    EXPECT_EQ(FrameWindow::Current(), nullptr);
    EXPECT_TRUE(IsExitRequested());
    EXPECT_FALSE(IsFailureFlagSet());
}

// Starts from a ready frame with a popup and the program's own incoming call screen switched on,
// the state in which the hooks have something to show.
class MainWindowHooksTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        MakeFrame();
        incoming_ = std::make_unique<IncomingCallWindow>(incomingLink_);
        AppSettings::Instance().SetFlag(SettingsFlag::OwnIncomingCallScreen, true);
    }
};

TEST_F(MainWindowHooksTest, AnOfferedCallAsksForThePopupWithTheCallersNumberAndRunsAPass)
{
    InitialiseLine();
    const HWND before = MakeDesktop();
    SetForegroundWindow(before);
    // Leaves a press waiting in its slot. The clock is not moved, so the press can become an event
    // only if the call itself runs a pass.
    Keys::OnKeyDown(VK_UP);
    Act({.action = CallAction::Incoming, .text = u"+4930123"});

    EXPECT_EQ(Keys::Event(Keys::kUp), KeyEvent::Press) << "the new call ran a frame pass";
    EXPECT_EQ(IncomingCallWindow::State().load(), IncomingCallState::Shown)
        << "the request was made before that pass, which took it";
    EXPECT_EQ(GetForegroundWindow(), incoming_->window()) << "the popup took the foreground from the desktop";
    EXPECT_EQ(incoming_->view().caller().name, u"+4930123")
        << "the number came before the show, which loaded it";
}

TEST_F(MainWindowHooksTest, ANewCallsPassRunsOnTheUserInterfaceThread)
{
    IncomingCallWindow::State() = IncomingCallState::ShowRequested;
    // Showing the popup sends to this thread's windows: a pass on TAPI's
    // thread would wait for this one, which waits for it.
    BoundedThread tapi([] { OnTapiNewCall(); });
    // This thread does not pump while it waits, so the join succeeds only if the hook leaves the
    // pass for later and returns.
    tapi.Join();
    EXPECT_EQ(IncomingCallWindow::State().load(), IncomingCallState::ShowRequested);

    // The pass left for this thread runs here and takes the request, which moves the state on to
    // Shown.
    Pump();
    EXPECT_EQ(IncomingCallWindow::State().load(), IncomingCallState::Shown);
}

TEST_F(MainWindowHooksTest, WithoutTheOwnScreenTheHooksLeaveThePopupAlone)
{
    // Turned off again after SetUp, before the line can report a call.
    AppSettings::Instance().SetFlag(SettingsFlag::OwnIncomingCallScreen, false);
    InitialiseLine();
    Act({.action = CallAction::Incoming, .text = u"+4930123"});
    EXPECT_EQ(IncomingCallWindow::State().load(), IncomingCallState::Idle);
    EXPECT_EQ(incoming_->view().callerText(), u"");
}

TEST_F(MainWindowHooksTest, TheHidePathWaitsForThePassOnlyUpToItsBound)
{
    // A show that no pass will take, as this thread does not pump: the hook has to give up by
    // itself.
    IncomingCallWindow::State() = IncomingCallState::ShowRequested;
    std::atomic<bool> done = false;
    BoundedThread tapi([&] {
        OnTapiIncomingCall(false);
        done = true;
    });
    // A thread woken by an advance counts among the waiters until it runs:
    // each advance but the first waits until the thread has begun its next
    // sleep.
    platform::Clock& clock = device().clock();
    // Waits until the thread sleeps on the clock, since an advance made earlier would not count
    // towards its wait.
    ASSERT_TRUE(clock.AwaitWaiters(1));
    // Stops one poll short of the bound: if the bound were ten polls, this would make nine
    // advances, and the tenth, after the checks, would end the wait.
    for (DWORD waited = 0; waited + kIncomingShowPollMs < kIncomingShowWaitMs;
         waited += kIncomingShowPollMs) {
        // Read before the advance. Read after it, the count might already hold the next sleep, and
        // the line below would wait for one more that never comes.
        const uint64_t waits = clock.WaitsStarted();
        AdvanceClock(kIncomingShowPollMs);
        ASSERT_TRUE(clock.AwaitWaitsStarted(waits + 1));
    }
    EXPECT_FALSE(done) << "still waiting for the pass";
    EXPECT_EQ(IncomingCallWindow::State().load(), IncomingCallState::ShowRequested);
    AdvanceClock(kIncomingShowPollMs);
    tapi.Join();
    // At its bound the hook asks for the hiding anyway, so a popup that was never shown is not
    // left with its show request.
    EXPECT_EQ(IncomingCallWindow::State().load(), IncomingCallState::HideRequested);
}

TEST_F(MainWindowHooksTest, TheHidePathEndsOnceThePassHasShownThePopup)
{
    IncomingCallWindow::State() = IncomingCallState::ShowRequested;
    BoundedThread tapi([] { OnTapiIncomingCall(false); });
    ASSERT_TRUE(device().clock().AwaitWaiters(1));
    // Stands in for the frame's pass. The thread notices the change at its next poll, so a single
    // advance is enough.
    IncomingCallWindow::State() = IncomingCallState::Shown;
    AdvanceClock(kIncomingShowPollMs);
    tapi.Join();
    EXPECT_EQ(IncomingCallWindow::State().load(), IncomingCallState::HideRequested);

    IncomingCallWindow::State() = IncomingCallState::Idle;
    // Called on the thread that moves the clock, so it has to return without sleeping; a wait here
    // would never end.
    OnTapiIncomingCall(false);
    EXPECT_EQ(IncomingCallWindow::State().load(), IncomingCallState::Idle) << "no popup to hide";
}

TEST_F(MainWindowHooksTest, HooksAfterTheShutDownDeletedTheWindowsDoNothing)
{
    // TAPI may still call a hook while the program shuts down, so each of the three has to cope
    // with neither window being there. The call to show is the telling one, as it must not leave a
    // request that no pass would take.
    incoming_.reset();
    delete FrameWindow::Current();
    OnTapiNewCall();
    OnTapiCallerId(u"5551234");
    OnTapiIncomingCall(true);
    EXPECT_EQ(IncomingCallWindow::State().load(), IncomingCallState::Idle);
}

} // namespace
