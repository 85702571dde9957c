/*
 * Checks the full-screen popup of an incoming call as a window: what a pass makes of its state,
 * and how it takes and gives back the foreground, the stylus, the keys, the task bar and other
 * programs' windows. Control runs through one state shared by the whole class. A test writes
 * ShowRequested or HideRequested into State(), and the next Redraw, wrapped here as Pass, carries
 * the request out and leaves Shown or Idle behind. The tests start with another window in the
 * foreground, so a change of foreground can be told from the state before it.
 */
#include "screens/phone/incoming/IncomingCallTest.h"

#include "platform/device/DeviceControl.h"
#include "platform/shell/shell.h"
#include "platform/windows/WindowSpy.h"
#include "support/ExpectMessages.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// Default handling only, so the windows made with it do nothing of their own when they are moved
// or lose the foreground.
LRESULT PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// A top-level window of another program part that has the foreground before
// a call comes.
class IncomingCallWindowTest : public IncomingCallTest {
protected:
    void SetUp() override
    {
        IncomingCallTest::SetUp();
        const WNDCLASSW plain{.lpfnWndProc = PlainWindowProc, .lpszClassName = u"Plain"};
        // Registering a name that exists already returns 0, so this also demands that no earlier
        // test left the class behind.
        ASSERT_NE(RegisterClassW(&plain), 0);
        other_ =
            CreateWindowExW(0, u"Plain", u"other", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, 0, 0, 0, nullptr);
        ASSERT_NE(other_, 0u);
        // Tests compare the foreground with this window before the first show, so it is set
        // explicitly and not left to the creation.
        ASSERT_TRUE(SetForegroundWindow(other_));
    }

    static void Pass(IncomingCallWindow& popup) { popup.Redraw(true); }

    // An ASSERT in a helper ends the helper and not the calling test, so after a failed show the
    // test still runs on.
    static void ShowPopup(IncomingCallWindow& popup)
    {
        IncomingCallWindow::State() = IncomingCallState::ShowRequested;
        Pass(popup);
        ASSERT_EQ(IncomingCallWindow::State().load(), IncomingCallState::Shown);
    }

    // The state is left unchecked because a hide need not end in Idle: with the SMS chooser open
    // the pass puts it back to Shown.
    static void HidePopup(IncomingCallWindow& popup)
    {
        IncomingCallWindow::State() = IncomingCallState::HideRequested;
        Pass(popup);
    }

    static RECT WindowRect(HWND window)
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }

    // Handing this window the foreground is how a test makes a shown popup lose it.
    HWND other_ = 0;
};

TEST_F(IncomingCallWindowTest, ItsConstructionMakesAHiddenFullScreenPopupAndFillsTheSlot)
{
    auto popup = std::make_unique<IncomingCallWindow>(incomingHost_);
    EXPECT_EQ(IncomingCallWindow::Current(), popup.get());
    const HWND window = popup->window();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(FindWindowW(u"QLTolvarInc", u"Tolvar"), window);
    // Construction takes neither the screen nor the foreground; both wait for a show request.
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetForegroundWindow(), other_);
    EXPECT_EQ(popup->width(), kWidth);
    EXPECT_EQ(popup->height(), kHeight);
    ASSERT_EQ(popup->childCount(), 1u);
    EXPECT_EQ(popup->child(0), &popup->view());

    // Deleting the popup has to empty the slot as well as destroy the window, or Current() would
    // point to freed memory.
    popup.reset();
    EXPECT_EQ(IncomingCallWindow::Current(), nullptr);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(IncomingCallWindowTest, ASecondWindowAfterTheFirstWasDeletedStillMakesItsWindow)
{
    std::make_unique<IncomingCallWindow>(incomingHost_).reset();
    // Plants a stale error value, so the second construction cannot lean on a last error of zero
    // left from before.
    SetLastError(0xdeadbeef);
    auto second = std::make_unique<IncomingCallWindow>(incomingHost_);
    ASSERT_NE(second->window(), 0u) << "the class that is registered already serves again";
    EXPECT_TRUE(IsWindow(second->window()));
    EXPECT_EQ(IncomingCallWindow::Current(), second.get());
}

TEST_F(IncomingCallWindowTest, PassesAnswerTheRequestsByShowingAndHidingThePopup)
{
    struct Step {
        const char* name;
        // What TAPI's hook wrote before the pass; nothing when unset.
        std::optional<IncomingCallState> request;
        IncomingCallState after;
        bool visible;
    };
    using enum IncomingCallState;
    // The steps share one popup and run in order, each starting from the state the one before
    // left. The third, for example, writes no request and still expects Shown because the second
    // ended there. The last two repeat the show and the hide to prove that the popup can be used
    // for more than one call.
    const Step steps[] = {
        {.name = "idle passes leave the popup alone", .after = Idle, .visible = false},
        {.name = "a show request shows it", .request = ShowRequested, .after = Shown, .visible = true},
        {.name = "it stays shown", .after = Shown, .visible = true},
        {.name = "a hide request hides it", .request = HideRequested, .after = Idle, .visible = false},
        {.name = "shown again for the next call", .request = ShowRequested, .after = Shown, .visible = true},
        {.name = "and hidden again", .request = HideRequested, .after = Idle, .visible = false},
    };
    auto popup = std::make_unique<IncomingCallWindow>(incomingHost_);
    const HWND window = popup->window();
    ASSERT_NE(window, 0u);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.request)
            IncomingCallWindow::State() = *step.request;
        Pass(*popup);
        EXPECT_EQ(IncomingCallWindow::State().load(), step.after);
        EXPECT_EQ(bool(IsWindowVisible(window)), step.visible);
        // The view is set up by the show and torn down by the hide, so both of its marks follow
        // the visibility of the window.
        EXPECT_EQ(popup->view().initialised(), step.visible);
        EXPECT_EQ(popup->view().visibility() == Visibility::Shown, step.visible);
        if (step.visible) {
            EXPECT_EQ(GetForegroundWindow(), window);
            EXPECT_EQ(GetCapture(), window) << "the popup takes the stylus";
            EXPECT_EQ(platform::control::FullScreenFlags(window), SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON);
            EXPECT_EQ(Edges(WindowRect(window)), Edges(RECT{0, 0, kWidth, kHeight}));
        } else {
            // A capture kept after the hide would hold the stylus back from the other windows.
            EXPECT_NE(GetCapture(), window);
        }
    }
    // The hide gives the task bar back but leaves the SIP button hidden, so this is not the plain
    // reverse of the flags in the loop.
    EXPECT_EQ(platform::control::FullScreenFlags(window), SHFS_SHOWTASKBAR | SHFS_HIDESIPBUTTON);
}

TEST_F(IncomingCallWindowTest, TheShowRaisesThePopupOnceAndActivatesItOnce)
{
    auto popup = std::make_unique<IncomingCallWindow>(incomingHost_);
    // Attached after the constructor, so the messages of the window's creation stay out of the
    // record and only the show is measured.
    platform::WindowSpy spy(popup->window());
    ShowPopup(*popup);
    // Shown on top, then brought to the front without losing the foreground.
    const ExpectedMessage expected[] = {
        {.window = popup->window(), .message = WM_ACTIVATE, .wParam = WA_ACTIVE},
        {.window = popup->window(), .message = WM_WINDOWPOSCHANGED},
    };
    ExpectMessages(spy, expected);
}

TEST_F(IncomingCallWindowTest, ANumberThatArrivesBeforeTheShowIsOnTheFirstPaint)
{
    auto popup = std::make_unique<IncomingCallWindow>(incomingHost_);
    popup->SetCallerText(u"+4930123");
    IncomingCallWindow::State() = IncomingCallState::ShowRequested;
    // Runs the view by itself while the show is merely requested. The text is held back until a
    // full pass carries out the show.
    popup->view().Process();
    EXPECT_EQ(popup->view().caller().name, u"") << "the view waits for the show";
    Pass(*popup);
    EXPECT_EQ(popup->view().caller().name, u"+4930123");
}

TEST_F(IncomingCallWindowTest, TheCallerTextComesFromTapisThread)
{
    auto popup = std::make_unique<IncomingCallWindow>(incomingHost_);
    // The thread borrows popup by reference, so the join must come before popup goes. No ASSERT
    // may stand in between: its early return would destroy a joinable thread, which terminates the
    // process.
    std::thread tapi([&] {
        popup->SetCallerText(u"+4930123");
        // An empty text that follows a number must not wipe it; the last check expects the number.
        popup->SetCallerText(u"");
    });
    IncomingCallWindow::State() = IncomingCallState::ShowRequested;
    for (int pass = 0; pass < 50; ++pass)
        Pass(*popup);
    tapi.join();
    // The 50 passes race with the thread and may all be over before it writes. This one runs after
    // the join, so both texts are in by then.
    Pass(*popup);
    EXPECT_EQ(popup->view().caller().name, u"+4930123");
}

TEST_F(IncomingCallWindowTest, WithTheChooserOpenTheHideKeepsTheWindowUntilTheChooserCloses)
{
    AppSettings::Instance().GetSmsTemplates();
    AppSettings::Instance().SetSmsTemplates({u"Call you later", u"On my way"});
    for (const PopupResult result : {PopupResult::Accepted, PopupResult::Cancelled}) {
        SCOPED_TRACE(result == PopupResult::Accepted ? "a text sent" : "cancelled");
        auto popup = std::make_unique<IncomingCallWindow>(incomingHost_);
        popup->SetCallerText(u"5550100");
        ShowPopup(*popup);
        popup->view().RejectWithSms();
        SkinElement* chooser = popup->view().popup();
        ASSERT_NE(chooser, nullptr);
        // With the chooser open a hide takes two stages. This pass hides the view but turns
        // HideRequested back into Shown and leaves KeepWindow true. Closing the chooser, with
        // either result, writes HideRequested again, and the next pass ends in Idle with the
        // window hidden.
        HidePopup(*popup);
        EXPECT_EQ(IncomingCallWindow::State().load(), IncomingCallState::Shown) << "the call went";
        EXPECT_TRUE(IncomingCallWindow::KeepWindow());
        EXPECT_TRUE(IsWindowVisible(popup->window()));
        EXPECT_NE(popup->view().visibility(), Visibility::Shown);
        EXPECT_EQ(popup->view().popup(), chooser) << "the chooser stays up";

        chooser->ClosePopup(result);
        EXPECT_EQ(IncomingCallWindow::State().load(), IncomingCallState::HideRequested)
            << "the chooser's close";
        Pass(*popup);
        EXPECT_EQ(IncomingCallWindow::State().load(), IncomingCallState::Idle);
        EXPECT_FALSE(IncomingCallWindow::KeepWindow());
        EXPECT_FALSE(IsWindowVisible(popup->window()));
    }
}

TEST_F(IncomingCallWindowTest, TheTaskBarComesBackOnlyWhenTheShowMovedIt)
{
    for (const bool onScreen : {true, false}) {
        SCOPED_TRACE(onScreen ? "on the screen" : "off the screen already");
        const WNDCLASSW taskBarClass{.lpfnWndProc = PlainWindowProc, .lpszClassName = u"HHTaskBar"};
        // The result is not checked, since in the second round the class is registered already and
        // the call returns 0.
        RegisterClassW(&taskBarClass);
        // Two screen heights down is clear of the screen. After the hide the bar must stand at top
        // in both rounds: moved back to 0 in the first, left where it was in the second.
        const int top = onScreen ? 0 : 2 * kHeight;
        const HWND taskBar = CreateWindowExW(0, u"HHTaskBar", u"", WS_POPUP | WS_VISIBLE, 0, top, kWidth, 26,
                                             0, 0, 0, nullptr);
        ASSERT_NE(taskBar, 0u);
        auto popup = std::make_unique<IncomingCallWindow>(incomingHost_);
        ShowPopup(*popup);
        EXPECT_EQ(PhoneManager::IsOnScreen(taskBar), false);
        HidePopup(*popup);
        EXPECT_EQ(Edges(WindowRect(taskBar)), Edges(RECT{0, top, kWidth, top + 26}));
        popup.reset();
        // Each round removes its own bar, so the next popup cannot find an older window of the
        // same class.
        DestroyWindow(taskBar);
    }
}

TEST_F(IncomingCallWindowTest, AForeignTopMostWindowIsPushedOffWithItsMenuBarUntilThePopupGoes)
{
    auto popup = std::make_unique<IncomingCallWindow>(incomingHost_);
    ShowPopup(*popup);
    // Made hidden, so that it takes the foreground only once it has its
    // menu bar.
    const HWND foreign =
        CreateWindowExW(WS_EX_TOPMOST, u"Plain", u"note", WS_POPUP, 0, 20, kWidth, 100, 0, 0, 0, nullptr);
    ASSERT_NE(foreign, 0u);
    SHMENUBARINFO bar{.cbSize = kShellMenuBarInfoSize, .hwndParent = foreign, .dwFlags = SHCMBF_EMPTYBAR};
    ASSERT_TRUE(SHCreateMenuBar(&bar));
    // Read before the foreground changes, because the push that follows moves the bar as well.
    const RECT barRect = WindowRect(bar.hwndMB);
    ASSERT_TRUE(SetForegroundWindow(foreign));

    EXPECT_EQ(popup->deactivationCount(), 1);
    // Twice the longer side is off the screen in either orientation. With a longer side of 320,
    // both windows end at 640, 640 with no width or height.
    const int far = 2 * GetScreenMetrics().longerSide;
    EXPECT_EQ(Edges(WindowRect(foreign)), Edges(RECT{far, far, far, far}));
    EXPECT_EQ(Edges(WindowRect(bar.hwndMB)), Edges(RECT{far, far, far, far}));
    // A reference to the shared map, so the later checks through it see its contents at that
    // moment.
    const auto& pushed = IncomingCallWindow::OffScreenWindows();
    ASSERT_EQ(pushed.size(), 2u);
    // The map holds the rectangle from before the push: top 20 and height 100 make bottom 120.
    EXPECT_EQ(Edges(pushed.at(foreign)), Edges(RECT{0, 20, kWidth, 120}));
    EXPECT_EQ(Edges(pushed.at(bar.hwndMB)), Edges(barRect));

    HidePopup(*popup);
    EXPECT_EQ(WindowRect(foreign).left, far) << "hiding the popup leaves it off the screen";
    // Puts the window back on the screen while the popup is hidden. The next show must not store
    // 5, 5, 15, 15 over the first rectangle, or the window would later return to the wrong place.
    MoveWindow(foreign, 5, 5, 10, 10, FALSE);
    ShowPopup(*popup);
    EXPECT_EQ(WindowRect(foreign).left, far) << "the next show pushes it off again";
    EXPECT_EQ(Edges(pushed.at(foreign)), Edges(RECT{0, 20, kWidth, 120})) << "with its first rectangle kept";

    // The windows return when the popup is destroyed, not when it is hidden, so foreign has to
    // exist until after this line.
    popup.reset();
    EXPECT_EQ(Edges(WindowRect(foreign)), Edges(RECT{0, 20, kWidth, 120}));
    EXPECT_EQ(Edges(WindowRect(bar.hwndMB)), Edges(barRect));
    DestroyWindow(foreign);
}

TEST_F(IncomingCallWindowTest, EveryLossOfTheForegroundWhileShownIsCounted)
{
    auto popup = std::make_unique<IncomingCallWindow>(incomingHost_);
    ShowPopup(*popup);
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(SetForegroundWindow(other_));
        EXPECT_EQ(popup->deactivationCount(), round);
        // Staying topmost keeps the popup above the window that now has the foreground.
        EXPECT_TRUE(GetWindowLongW(popup->window(), GWL_EXSTYLE) & WS_EX_TOPMOST);
        // The popup needs the foreground back, or the next round would have nothing to lose and
        // the count would stand still.
        ASSERT_TRUE(SetForegroundWindow(popup->window()));
    }
    HidePopup(*popup);
    ASSERT_TRUE(SetForegroundWindow(other_));
    EXPECT_EQ(popup->deactivationCount(), 4) << "not while hidden";
}

TEST_F(IncomingCallWindowTest, AKeyTheProgramHoldsAsAHotKeyGivesNoSecondEvent)
{
    auto popup = std::make_unique<IncomingCallWindow>(incomingHost_);
    ShowPopup(*popup);
    ASSERT_GT(Keys::CaptureCount(Keys::kTalk), 0);
    // SendMessageW returns once the window has handled the key, so the state can be read at once.
    // The talk key is captured while the popup shows; if its message were passed on too, one press
    // would count twice.
    SendMessageW(popup->window(), WM_KEYDOWN, Keys::VkFromIndex(Keys::kTalk), 0);
    EXPECT_EQ(Keys::State(Keys::kTalk), KeyState::Idle) << "the hot key path has it";
    SendMessageW(popup->window(), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(Keys::State(Keys::kUp), KeyState::Pressed) << "a free key reaches the key module";
}

TEST_F(IncomingCallWindowTest, DestroyingThePopupDuringAnOfferGivesTheKeysAndTheRingToneBack)
{
    // The sound has to be in the record before the show, which makes it the system ring tone.
    CategoryDatabase::BuiltInRecord(CategoryDatabase::BuiltIn::Third).sound = u"\\third.wav";
    auto popup = std::make_unique<IncomingCallWindow>(incomingHost_);
    popup->SetCallerText(u"+4930123");
    ShowPopup(*popup);
    ASSERT_EQ(SystemRingTone(), u"\\third.wav");
    ASSERT_GT(Keys::CaptureCount(Keys::kEnd), 0);
    // No hide request comes first, so the destruction itself has to undo what the show took.
    popup.reset();
    EXPECT_EQ(SystemRingTone(), u"\\Windows\\Ring.wav");
    for (const int key :
         {Keys::kEnd, Keys::kAction, Keys::kSoftKey1, Keys::kSoftKey2, Keys::kVolumeUp, Keys::kVolumeDown})
        EXPECT_EQ(Keys::CaptureCount(key), 0) << key;
}

} // namespace
