/*
 * Plays calls on the simulated network and works the in-call screen as a user would, with taps,
 * phone keys and menu commands. An action goes from the input queue or the keys through a pass of
 * the frame to the line, whose worker carries it out on the network; the result comes back as line
 * callbacks and shows after another pass. Tests therefore wait for the network before they check
 * what depends on its answer. The key slots, the input queue and the touch lock setting are shared
 * state that the fixture resets or sets around the tests.
 */
#include "InCallPageTest.h"

#include "app/SettingsFlags.h"
#include "phone/HandsfreeAudio.h"
#include "phone/Keys.h"
#include "phone/PhoneControl.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceControl.h"
#include "platform/shell/ShellExecuteLog.h"
#include "platform/tapi/extapi.h"
#include "platform/tapi/tapi.h"
#include "platform/windows/HotKeyService.h"
#include "platform/windows/keyboard.h"
#include "screens/phone/dialpad/DialPadScreen.h"
#include "screens/phone/incall/CallButtonLooks.h"
#include "screens/phone/incall/CallMenuBar.h"
#include "screens/phone/incall/InCallButton.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "support/TypedKey.h"

#include <string>

namespace {

using CV = CallInfoView;

// The in-call screen's controls on the simulated network: the buttons the
// calls enable, what a tap on each does, the touch lock and the keys.
class CallControlsTest : public InCallPageTest {
protected:
    void SetUp() override
    {
        InCallPageTest::SetUp();
        // The frame shows the call only over the phone application it took.
        MakePhoneApplication();
        PhoneManager::Start(PhoneManager::StartMode::Initial);
        // The lock is off unless a test asks for it, so that it cannot suspend buttons in tests
        // about something else.
        AppSettings::Instance().SetFlag(SettingsFlag::CallTouchLock, false);
        Keys::Reset(Keys::kAllSlots);
    }

    void TearDown() override
    {
        // Captured keys and queued touches outlive a test's own objects, so both are cleared
        // before the base class takes the frame down.
        Keys::Reset(Keys::kAllSlots);
        InputQueue::Instance().Reset();
        InCallPageTest::TearDown();
    }

    CallInfoView& view() { return list().view(); }
    InCallButton& button(int id) { return view().button(id); }
    bool Enabled(int id) { return button(id).activeWhenResumed(); }

    // A finger down on the button and up again, a pass each.
    void Tap(int id)
    {
        // Aims at the middle of the button in screen coordinates: edges at 10 and 50 give x = 30.
        // Press and release get a pass each, so that the screen handles them as two separate
        // events.
        const RECT on = button(id).ScreenRect();
        const int x = (on.left + on.right) / 2;
        const int y = (on.top + on.bottom) / 2;
        InputQueue::Instance().Push({.kind = PointerKind::Down, .x = x, .y = y});
        Pass();
        InputQueue::Instance().Push({.kind = PointerKind::Up, .x = x, .y = y});
        Pass();
    }

    // A phone key pressed and let go, as the main window hears it.
    void Key(UINT virtualKey)
    {
        // Calls the key handlers directly and so skips the hot key messages; TakeHotKeys covers
        // that way in.
        Keys::OnKeyDown(virtualKey);
        Pass();
        Keys::OnKeyUp(virtualKey);
        Pass();
        Pass();
    }

    void TypeDigit(char16_t digit)
    {
        TypeKey(digit, [this] { Pass(); });
    }

    // Gives 0 for a call the network does not list. LINECALLSTATE_IDLE is 1, so a wait for idle is
    // not met by a call that is missing from the list.
    DWORD NetworkState(DWORD call)
    {
        platform::NetworkState network;
        EXPECT_EQ(device().telephony().State(network), ERROR_SUCCESS);
        for (const platform::NetworkCall& each : network.calls)
            if (each.handle == call)
                return each.state;
        return 0;
    }
    bool NetworkMuted()
    {
        platform::NetworkState network;
        EXPECT_EQ(device().telephony().State(network), ERROR_SUCCESS);
        return network.muted;
    }
    // Joins the text of all digit orders in the order the network lists them, so orders for 5 and
    // then 1 read as "51" and it does not matter how the digits were split up.
    std::u16string DigitsSent()
    {
        std::vector<platform::CallOrder> orders;
        device().telephony().Requests(orders);
        std::u16string digits;
        for (const platform::CallOrder& order : orders)
            if (order.action == CallAction::Digits)
                digits += order.text;
        return digits;
    }

    // Waits for the line's command worker to carry out what a button asked,
    // and for the frame to show it.
    void AwaitNetwork(DWORD call, DWORD state)
    {
        // The order matters: first the network reaches the state, then the callbacks carry it to
        // the program, and only then can a pass show it.
        EXPECT_TRUE(AwaitCondition([&] { return NetworkState(call) == state; }));
        EXPECT_TRUE(platform::control::WaitForLineCallbacks());
        Pass();
    }

    static CallButton::Look Look(const CallButton::Looks& looks) { return CV::LookOf(looks); }

    // A visible task bar of the shell.
    static HWND MakeTaskBar()
    {
        const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"HHTaskBar"};
        // The result is not checked, because registering the class a second time in one process
        // fails while the class stays usable.
        RegisterClassW(&windowClass);
        return CreateWindowExW(0, u"HHTaskBar", u"", WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);
    }
    static bool Disabled(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_DISABLED) != 0; }

    // The hot keys that reached the frame's window, fed to the keys as the
    // main window feeds them; gives how many came.
    int TakeHotKeys()
    {
        int count = 0;
        MSG message{};
        while (PeekMessageW(&message, frame().window(), WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) {
            ++count;
            // A WM_HOTKEY message carries the virtual key in the high word of lParam and the
            // modifiers in the low word. MOD_KEYUP among them marks a release, so one full key
            // press counts as two messages.
            const UINT key = HIWORD(DWORD(message.lParam));
            if (LOWORD(DWORD(message.lParam)) & MOD_KEYUP)
                Keys::OnKeyUp(key);
            else
                Keys::OnKeyDown(key);
        }
        return count;
    }

    // The window that gets the key as a hot key now; 0 for none.
    static HWND HolderOf(UINT virtualKey)
    {
        for (const platform::HotKey& hotKey : platform::Device::Current().hotKeys().List()) {
            if (hotKey.virtualKey == virtualKey)
                return hotKey.window;
        }
        return 0;
    }
};

TEST_F(CallControlsTest, HoldFollowsTheCallsAndShowsHeldAtOnceWhenPressed)
{
    const DWORD first = Act(CallAction::Dial, 0, u"5550100");
    Pass();
    EXPECT_FALSE(Enabled(CV::kHoldButton)) << "no hold while dialing";
    EXPECT_TRUE(Enabled(CV::kMuteButton));
    EXPECT_TRUE(Enabled(CV::kKeypadButton));
    EXPECT_TRUE(Enabled(CV::kAudioButton));

    Act(CallAction::Answer, first);
    Pass();
    ASSERT_TRUE(Enabled(CV::kHoldButton));
    EXPECT_EQ(button(CV::kHoldButton).look(), Look(CallButtonLooks::kHold));
    EXPECT_FALSE(view().button6IsConference()) << "one call takes a note";
    EXPECT_EQ(button(CV::kNoteButton).look(), Look(CallButtonLooks::kNote));

    Tap(CV::kHoldButton);
    EXPECT_EQ(button(CV::kHoldButton).look(), Look(CallButtonLooks::kHeld)) << "before the line holds it";
    AwaitNetwork(first, LINECALLSTATE_ONHOLD);
    EXPECT_EQ(button(CV::kHoldButton).look(), Look(CallButtonLooks::kHeld));
    // The early held look is only a stopgap until the line answers, so it must be gone once the
    // call is really on hold.
    EXPECT_FALSE(view().holdShowsHeldAtOnce());

    // Nobody presses hold here: answering a second call leaves the first one held, and the same
    // button then offers to swap the two.
    const DWORD second = Act(CallAction::Dial, 0, u"5550111");
    Act(CallAction::Answer, second);
    Pass();
    EXPECT_TRUE(Enabled(CV::kHoldButton));
    EXPECT_EQ(button(CV::kHoldButton).look(), Look(CallButtonLooks::kSwap));
    EXPECT_EQ(button(CV::kHoldButton).look().text, StringId::CallButtonLabelFirst + 6);
}

TEST_F(CallControlsTest, ANetworkThatHoldsByFlashGivesHoldItsFlashLook)
{
    Act(CallAction::Dial, 0, u"5550100");
    Act(CallAction::Answer);
    platform::CallOutcome outcome;
    ASSERT_EQ(device().telephony().Act({.action = CallAction::SetSystemType, .other = LINESYSTEMTYPE_IS95A},
                                       outcome),
              ERROR_SUCCESS);
    Pass();
    // There is only one call, yet the button has the swap look, so the network's system type
    // decides it here and not the number of calls.
    EXPECT_EQ(button(CV::kHoldButton).look(), Look(CallButtonLooks::kSwap));
    EXPECT_FALSE(view().holdShowsHeldAtOnce());
}

TEST_F(CallControlsTest, MuteSwitchesTheLineAndTheAudioButtonCyclesTheRoutes)
{
    Act(CallAction::Dial, 0, u"5550100");
    Act(CallAction::Answer);
    Pass();
    Tap(CV::kMuteButton);
    EXPECT_TRUE(view().muted());
    // Read straight after the tap's two passes: unlike hold, mute has to reach the network without
    // a wait for the command worker.
    EXPECT_TRUE(NetworkMuted());
    EXPECT_EQ(button(CV::kMuteButton).look(), Look(CallButtonLooks::kMuted));
    Tap(CV::kMuteButton);
    EXPECT_FALSE(NetworkMuted());
    EXPECT_EQ(button(CV::kMuteButton).look(), Look(CallButtonLooks::kMute));

    // A hands-free device is connected, its audio closed.
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Bluetooth", 0x10), S_OK);
    struct Step {
        const char* route;
        bool speaker;
        bool bluetooth;
        const CallButton::Looks& look;
    };
    // The order of the rows is part of the test, as each tap moves on from the route the row
    // before it left. The third tap closes the circle at the earpiece.
    const Step steps[] = {
        {"speaker", true, false, CallButtonLooks::kSpeaker},
        {"Bluetooth", false, true, CallButtonLooks::kBluetooth},
        {"earpiece", false, false, CallButtonLooks::kEarpiece},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.route);
        Tap(CV::kAudioButton);
        EXPECT_EQ(HandsfreeAudio::IsSpeakerOn(), step.speaker);
        EXPECT_EQ(HandsfreeAudio::IsBluetoothAudioOn(), step.bluetooth);
        EXPECT_EQ(button(CV::kAudioButton).look(), Look(step.look));
    }
}

TEST_F(CallControlsTest, ContactsAndKeypadLeaveTheScreenAndTheCountdownRestartsAfter)
{
    AppSettings::Instance().SetFlag(SettingsFlag::CallTouchLock, true);
    CreateDirectoryW(u"\\Windows", nullptr);
    // The contacts button runs the command stored in the registry, so both the program file and
    // the key that names it have to exist on the device.
    WriteHostFile(u"\\Windows\\poutlook.exe", "");
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Shell\\Rai\\:MSCONTACTS", 0, nullptr,
                              0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string command = u"\\Windows\\poutlook.exe contacts";
    // The size is in bytes and includes the closing null: 30 characters plus one, at two bytes
    // each, make 62.
    RegSetValueExW(key, u"1", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   DWORD((command.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
    Act(CallAction::Dial, 0, u"5550100");
    Act(CallAction::Answer);
    Pass();
    ASSERT_TRUE(frame().CheckCallStarted());

    Tap(CV::kContactsButton);
    const auto executed = device().shellExecutions().records();
    ASSERT_FALSE(executed.empty());
    // The stored command also has the argument "contacts"; the record must hold the program's path
    // without it.
    EXPECT_EQ(executed.back().program, u"\\Windows\\poutlook.exe");
    EXPECT_NE(view().autoLockStart(), 0u) << "the pass after the action started the countdown afresh";

    MainPagesWindow& pages = *MainPagesWindow::Current();
    Tap(CV::kKeypadButton);
    EXPECT_TRUE(pages.inCallKeypadMode());
    EXPECT_EQ(pages.currentTab(), MainPagesWindow::DialPad);
}

TEST_F(CallControlsTest, ADialKeyDuringTheCallBringsTheKeypadAndGoesOutAsDtmf)
{
    Act(CallAction::Dial, 0, u"5550100");
    Act(CallAction::Answer);
    Pass();
    ASSERT_TRUE(frame().CheckCallStarted());
    TypeDigit(u'5');
    EXPECT_TRUE((*MainPagesWindow::Current()).inCallKeypadMode());
    EXPECT_TRUE(AwaitCondition([&] { return DigitsSent() == u"5"; })) << platform::ToUtf8(DigitsSent());
    // The digit has arrived, but its command may still be finishing, so the test waits for the
    // worker before the fixture takes the line down.
    AwaitObject(TapiLine::CommandWorker());
}

TEST_F(CallControlsTest, TheLockAndItsEndLeaveTheProgramInFrontOfTheTaskBar)
{
    AppSettings::Instance().SetFlag(SettingsFlag::CallTouchLock, true);
    const HWND taskBar = MakeTaskBar();
    // Puts the frame in front before the lock comes on, so that the checks below show whether
    // disabling and enabling the task bar moves the foreground elsewhere.
    ASSERT_TRUE(SetForegroundWindow(frame().window()));
    const DWORD call = PlaceIncomingCall();
    Pass();
    AnswerCall(call);
    Pass();
    ASSERT_TRUE(view().locked());
    EXPECT_EQ(GetForegroundWindow(), frame().window()) << "locked";

    Key(VK_TEND);
    EXPECT_TRUE(AwaitCondition([&] { return NetworkState(call) == LINECALLSTATE_IDLE; }));
    EXPECT_TRUE(platform::control::WaitForLineCallbacks());
    Pass();
    // One millisecond past the hide delay is enough for the screen of the ended call to go, and
    // the task bar must be enabled again by then.
    Pass(PhoneDialog::kHideDelayMs + 1);
    ASSERT_FALSE(Disabled(taskBar));
    EXPECT_EQ(GetForegroundWindow(), frame().window()) << "after the call";
    DestroyWindow(taskBar);
}

TEST_F(CallControlsTest, ACallFromTheIncomingScreenLocksAtOnceAndTheKeysStillWork)
{
    AppSettings::Instance().SetFlag(SettingsFlag::CallTouchLock, true);
    // Shorter than the least unlock delay on purpose: the check after Unlock expects
    // kShortestUnlockDelayMs and not 400.
    AppSettings::Instance().SetAutolockTimerLong(400);
    const HWND taskBar = MakeTaskBar();
    const DWORD call = PlaceIncomingCall();
    Pass();
    AnswerCall(call);
    Pass();
    ASSERT_TRUE(view().locked());
    EXPECT_TRUE(Disabled(taskBar)) << "while the locked screen shows";
    EXPECT_EQ(view().menuBar().items().size(), 2u) << "unlock and end";
    EXPECT_TRUE(button(CV::kMuteButton).isSuspended());
    // The tap goes through the normal input queue, so this checks that the suspended button itself
    // refuses it.
    Tap(CV::kMuteButton);
    EXPECT_FALSE(view().muted()) << "a locked button takes no press";

    Key(VK_RETURN);
    EXPECT_FALSE(view().locked()) << "the action key unlocks";
    EXPECT_NE(view().autoLockStart(), 0u);
    EXPECT_FALSE(Disabled(taskBar));
    // The action key toggles, and locking this way is immediate, without waiting for the countdown
    // that the unlock has just started.
    Key(VK_RETURN);
    EXPECT_TRUE(view().locked()) << "and locks";

    view().menuBar().TriggerCommand(CallMenuBar::Unlock);
    EXPECT_FALSE(view().locked());
    EXPECT_EQ(view().autoLockDelay(), CV::kShortestUnlockDelayMs) << "the long delay, at least a second";
    // Lets the countdown begun by the menu's unlock run out, so that the End key below meets a
    // locked screen.
    Pass(CV::kShortestUnlockDelayMs + 10);
    ASSERT_TRUE(view().locked());

    Key(VK_TEND);
    EXPECT_TRUE(AwaitCondition([&] { return NetworkState(call) == LINECALLSTATE_IDLE; }))
        << "the End key ends the call while locked";
    EXPECT_TRUE(platform::control::WaitForLineCallbacks());
    Pass();
    Pass(PhoneDialog::kHideDelayMs + 1);
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::Hidden);
    EXPECT_FALSE(Disabled(taskBar));
    DestroyWindow(taskBar);
}

TEST_F(CallControlsTest, AnOutgoingCallLocksAfterTheShortTimeWithoutTouchesOnlyWithTheSetting)
{
    // Timeline for each round: at 2900 ms it is too early to lock. The finger goes down and 200 ms
    // more pass, which makes 3100 ms and is over the limit, but the finger holds the lock back.
    // After the release two plain passes are enough to lock, if the setting is on.
    AppSettings::Instance().SetAutolockTimerShort(3000);
    for (const bool setting : {false, true}) {
        SCOPED_TRACE(setting ? "touch lock on" : "touch lock off");
        AppSettings::Instance().SetFlag(SettingsFlag::CallTouchLock, setting);
        const DWORD call = Act(CallAction::Dial, 0, u"5550100");
        Pass();
        EXPECT_FALSE(view().locked());
        Pass(2900);
        EXPECT_FALSE(view().locked());
        // The point lies in the screen's corner, so that the touch counts as a finger on the
        // screen without being aimed at a button.
        InputQueue::Instance().Push({.kind = PointerKind::Down, .x = 1, .y = 1});
        Pass(200);
        EXPECT_FALSE(view().locked()) << "not under a finger";
        InputQueue::Instance().Push({.kind = PointerKind::Up, .x = 1, .y = 1});
        Pass();
        Pass();
        EXPECT_EQ(view().locked(), setting);
        EndCall(call);
        Pass();
        Pass(PhoneDialog::kHideDelayMs + 1);
        ASSERT_EQ(dialog().callMode(), PhoneDialog::CallMode::Hidden);
        // The view is kept between rounds, so it is unlocked by hand before another call uses it.
        view().SetLock(false, false);
    }
}

TEST_F(CallControlsTest, AfterAnAnswerOnTheSpeakerTheSpeakerIsPutBackForAWhile)
{
    Act(CallAction::Dial, 0, u"5550100");
    Act(CallAction::Answer);
    Pass();
    ASSERT_TRUE(PhoneControl::SetSpeakerphone(true));
    // Opens the time in which the view switches a lost speaker on again. The speaker is then
    // turned off from outside: after 100 ms it is still off, once the retry interval has passed it
    // is back on, and after the whole window the start is 0 and a lost speaker stays off.
    view().StartSpeakerWindow();
    ASSERT_TRUE(PhoneControl::SetSpeakerphone(false));
    Pass(100);
    EXPECT_FALSE(HandsfreeAudio::IsSpeakerOn()) << "not before the retry interval";
    Pass(CV::kSpeakerRetryMs);
    EXPECT_TRUE(HandsfreeAudio::IsSpeakerOn());
    Pass(CV::kSpeakerWindowMs);
    EXPECT_EQ(view().speakerWindowStart(), 0u);
    ASSERT_TRUE(PhoneControl::SetSpeakerphone(false));
    Pass(CV::kSpeakerRetryMs + 10);
    EXPECT_FALSE(HandsfreeAudio::IsSpeakerOn()) << "the window is over";
}

TEST_F(CallControlsTest, TheEndKeyEndsTheCallsOrTheBusyTimeAndGreysOutWithoutACall)
{
    // Looks the item up afresh at every use, so that no pointer into the menu's list is kept while
    // commands and updates change it.
    const auto endItem = [&] { return MenuBar::FindItem(view().menuBar().items(), CallMenuBar::EndCall); };
    const DWORD call = Act(CallAction::Dial, 0, u"5550100");
    Act(CallAction::Answer, call);
    Pass();
    ASSERT_NE(endItem(), nullptr);
    EXPECT_FALSE(endItem()->Has(MenuState::Disabled));
    view().menuBar().TriggerCommand(CallMenuBar::EndCall);
    // The screen changes at once, before the network has ended the call: the item and the mute
    // button are already off while the wait for idle is still to come.
    EXPECT_TRUE(view().ending());
    EXPECT_TRUE(endItem()->Has(MenuState::Disabled));
    EXPECT_FALSE(Enabled(CV::kMuteButton));
    EXPECT_TRUE(AwaitCondition([&] { return NetworkState(call) == LINECALLSTATE_IDLE; }));

    const DWORD busy = Act(CallAction::Dial, 0, u"5550111");
    Pass();
    Act(CallAction::Busy, busy);
    Pass();
    ASSERT_TRUE(dialog().endedTimerRunning());
    // The item's state is worked out in UpdateCommandUI, so it is brought up to date by hand
    // before it is read.
    view().menuBar().UpdateCommandUI();
    EXPECT_FALSE(endItem()->Has(MenuState::Disabled)) << "the busy time keeps the key";
    view().menuBar().TriggerCommand(CallMenuBar::EndCall);
    // In the busy time the command cuts the wait short by stopping the dialog's timer, and the
    // dialog then hides after its usual delay.
    EXPECT_FALSE(dialog().endedTimerRunning());
    Pass(PhoneDialog::kHideDelayMs + 1);
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::Hidden);
    view().menuBar().UpdateCommandUI();
    EXPECT_TRUE(endItem()->Has(MenuState::Disabled)) << "no call";
}

TEST_F(CallControlsTest, TheConferenceButtonJoinsACallHeldForANewerOne)
{
    const DWORD held = Act(CallAction::Dial, 0, u"5550100");
    Act(CallAction::Answer, held);
    const DWORD active = Act(CallAction::Dial, 0, u"5550111");
    Act(CallAction::Answer, active);
    Pass();
    // The second call put the first on hold by itself. One held and one active call are what turn
    // the note button into the conference button.
    ASSERT_EQ(NetworkState(held), DWORD(LINECALLSTATE_ONHOLD));
    EXPECT_EQ(button(CV::kNoteButton).look(), Look(CallButtonLooks::kConference));

    Tap(CV::kNoteButton);
    AwaitNetwork(held, LINECALLSTATE_CONFERENCED);
    EXPECT_EQ(NetworkState(active), DWORD(LINECALLSTATE_CONFERENCED));
    // The network already shows the joined calls, but the button changes only after the worker is
    // done and a further pass has run.
    AwaitObject(TapiLine::CommandWorker());
    Pass();
    EXPECT_EQ(button(CV::kNoteButton).look(), Look(CallButtonLooks::kConferenceOn));
}

TEST_F(CallControlsTest, TheEndKeyIsTheCallScreensAndEndsOnlyTheCallInFront)
{
    // The phone application holds the End key, as on the device.
    const HWND phone = FindWindowW(u"MSCprog", nullptr);
    // Registered before there is a call, so that the test can see the frame take the key over and
    // later hand it back to this window.
    ASSERT_TRUE(RegisterHotKey(phone, 0, 0, VK_TEND));
    const DWORD held = Act(CallAction::Dial, 0, u"5550100");
    Act(CallAction::Answer, held);
    const DWORD active = Act(CallAction::Dial, 0, u"5550111");
    Act(CallAction::Answer, active);
    ASSERT_TRUE(frame().CheckCallStarted());
    Pass();
    ASSERT_EQ(NetworkState(held), DWORD(LINECALLSTATE_ONHOLD));
    EXPECT_EQ(HolderOf(VK_TEND), frame().window()) << "the call screen has the key while it shows";

    // Goes through the system's hot keys and not the Key helper, because who receives the key is
    // what is being tested.
    keybd_event(VK_TEND, 0, 0, 0);
    keybd_event(VK_TEND, 0, KEYEVENTF_KEYUP, 0);
    ASSERT_EQ(TakeHotKeys(), 2) << "its press and its release";
    Pass();
    Pass();
    AwaitNetwork(active, LINECALLSTATE_IDLE);
    EXPECT_EQ(NetworkState(held), DWORD(LINECALLSTATE_ONHOLD)) << "as the end-call key would";

    // The held call has to end too: the call screen keeps the key while it shows, and it hides
    // only when no call is left.
    EndCall(held);
    Pass();
    Pass(PhoneDialog::kHideDelayMs + 1);
    ASSERT_EQ(dialog().callMode(), PhoneDialog::CallMode::Hidden);
    EXPECT_EQ(HolderOf(VK_TEND), phone) << "given back with the call screen";
}

} // namespace
