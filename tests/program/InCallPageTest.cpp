/*
 * Takes calls through their states on the simulated network and checks what the call dialog, its
 * call list page and the frame make of them. A test changes a call with Act and then runs Pass,
 * because the dialog takes up the change in a pass; an argument to Pass lets that many
 * milliseconds go by. Delays are checked from both sides, just before and just after they run out.
 * Some tests start PhoneManager first, because the call page shows only over the phone
 * application's taken windows.
 */
#include "InCallPageTest.h"

#include "app/SettingsFlags.h"
#include "program/IncomingCallLink.h"
#include "screens/phone/pages/MainPagesWindow.h"

#include <atomic>

namespace {

// WS_EX_NOPARENTNOTIFY, the main window's extended style.
constexpr DWORD kNoParentNotify = 0x00000004;

// A call that was never answered hides the dialog on the very next pass. The delay of kHideDelayMs
// seen in the next test does not apply to it.
TEST_F(InCallPageTest, AMissedCallComesAndGoesWithoutTheCallList)
{
    const DWORD call = Act(CallAction::Incoming, 0, u"5550100");
    Pass();
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::Incoming);
    EXPECT_EQ(dialog().GetTitleText(), GetLanguageString(StringId::IncomingCallTitle));
    EXPECT_NE(list().visibility(), Visibility::Shown);

    Act(CallAction::Hangup, call);
    Pass();
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::Hidden);
    EXPECT_NE(list().visibility(), Visibility::Shown);
    EXPECT_EQ(list().clockTimer(), 0u) << "the clock never ran";
    EXPECT_EQ(Pulses(), 0u);
}

TEST_F(InCallPageTest, AnAnsweredOutgoingCallVibratesOnceAndHidesAMomentAfterItEnds)
{
    AppSettings::Instance().SetFlag(SettingsFlag::CallVibration, true);
    const DWORD call = Act(CallAction::Dial, 0, u"5550100");
    Pass();
    ASSERT_EQ(dialog().callMode(), PhoneDialog::CallMode::InCall);
    EXPECT_EQ(list().visibility(), Visibility::Shown);
    EXPECT_NE(list().clockTimer(), 0u);

    Act(CallAction::Answer, call);
    Pass();
    // AwaitPulses gives the vibration time to arrive, while Pulses reads the count as it stands.
    // The pass between the two checks would raise the count to 2 if the connected state triggered
    // a pulse each time it was seen.
    EXPECT_EQ(AwaitPulses(1), 1u);
    Pass();
    EXPECT_EQ(Pulses(), 1u) << "once, not on every pass";

    Act(CallAction::Hangup, call);
    Pass();
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::InCall) << "the hide waits";
    EXPECT_EQ(list().clockTimer(), 0u);
    // The two waits bracket the delay: the first stops 20 ms short of it, and the next 30 ms end
    // about 10 ms beyond it.
    Pass(PhoneDialog::kHideDelayMs - 20);
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::InCall);
    Pass(30);
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::Hidden);
    EXPECT_TRUE(list().entries().empty());
    EXPECT_FALSE(frame().inCall()) << "the frame was handed back";
}

// The two delays follow one another. The page stays for kBusyMs with the busy text, and only when
// that has run out does the title change to the ended text and the wait of kHideDelayMs begin.
TEST_F(InCallPageTest, ABusyCallKeepsThePageForTheBusyTimeThenShowsEndedAndHides)
{
    AppSettings::Instance().SetFlag(SettingsFlag::CallVibration, true);
    const DWORD call = Act(CallAction::Dial, 0, u"5550100");
    Pass();
    Act(CallAction::Busy, call);
    Pass();
    ASSERT_TRUE(dialog().endedTimerRunning());
    ASSERT_EQ(list().entries().size(), 1u);
    // Offset 5 from CallStateFirst is the text while the line is busy, and offset 4, checked
    // further down, the one after the call has ended.
    EXPECT_EQ(list().GetTitleText(), GetLanguageString(StringId::CallStateFirst + 5));
    EXPECT_EQ(AwaitPulses(2), 2u) << "twice for a busy line";

    Pass(PhoneDialog::kBusyMs - 1000);
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::InCall);
    Pass(1000);
    EXPECT_FALSE(dialog().endedTimerRunning());
    EXPECT_EQ(list().GetTitleText(), GetLanguageString(StringId::CallStateFirst + 4));
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::InCall);
    Pass(PhoneDialog::kHideDelayMs + 1);
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::Hidden);
}

TEST_F(InCallPageTest, LiveCallsKeepTheCallScreen)
{
    const DWORD first = Act(CallAction::Incoming, 0, u"111");
    Act(CallAction::Answer, first);
    Pass();
    const DWORD second = Act(CallAction::Incoming, 0, u"222");
    Pass();
    // A second call that comes in takes the dialog back from InCall to Incoming, although the
    // first call is still connected. Answering it returns to InCall with both calls in the list.
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::Incoming);
    Act(CallAction::Answer, second);
    Pass();
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::InCall);
    EXPECT_EQ(list().entries().size(), 2u);

    Act(CallAction::Hangup, second);
    Pass();
    // The extra half second gives a wrongly started hide a chance to show. With the first call
    // still live, only the ended call's entry may go.
    Pass(500);
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::InCall);
    ASSERT_EQ(list().entries().size(), 1u);
    EXPECT_EQ(list().entries().front().displayText, u"111");

    Act(CallAction::Hangup, first);
    Pass();
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::Hidden) << "no outgoing call was answered";
}

TEST_F(InCallPageTest, TheClockTicksTheCallerAreaAndTheCallStripTextUntilTheCallEnds)
{
    // The phone application's window has to exist before PhoneManager starts, so that there is
    // something to take over at once.
    MakePhoneApplication();
    ASSERT_TRUE(PhoneManager::Start(PhoneManager::StartMode::Initial))
        << "the call page shows over taken windows";
    const DWORD call = Act(CallAction::Incoming, 0, u"5550100");
    Pass();
    Act(CallAction::Answer, call);
    Pass();
    ASSERT_TRUE(frame().CheckCallStarted());
    FrameWindow::TimerRecord record;
    ASSERT_TRUE(FrameWindow::FindTimer(CallListPage::kClockTimerId, record));
    EXPECT_EQ(record.period, CallListPage::kClockPeriodMs);
    EXPECT_EQ(dialog().GetTitleText(), u"Connected 00:00");
    // Only the clock moves here and no pass runs, yet the text goes from 00:00 to 00:02. The time
    // is worked out when the title is asked for, not counted up by timer ticks.
    AdvanceClock(2000);
    EXPECT_EQ(dialog().GetTitleText(), u"Connected 00:02");

    const CallInfoView& view = list().view();
    ASSERT_EQ(view.visibility(), Visibility::Shown);
    // BeginPaint empties the pending region, so the single rectangle found below must come from
    // this one timer call.
    DirtyRegion::BeginPaint();
    dialog().OnTimer(uint32_t(CallListPage::kClockTimerId));
    const RECT area = list().ScreenRect();
    ASSERT_EQ(DirtyRegion::Pending().size(), 1u);
    // The height comes from the view's width, not from its own height. For an area starting at (0,
    // 40) and a view 200 wide, the rectangle is 0, 40, 200, 240.
    const RECT& redrawn = DirtyRegion::Pending().front();
    EXPECT_EQ(redrawn.left, area.left);
    EXPECT_EQ(redrawn.top, area.top);
    EXPECT_EQ(redrawn.right, area.left + view.width());
    EXPECT_EQ(redrawn.bottom, area.top + view.width()) << "a square of the view's width";

    Act(CallAction::Hangup, call);
    Pass();
    // The frame's timer record and the id the page keeps are checked separately, as both have to
    // be cleared when the call ends.
    EXPECT_FALSE(FrameWindow::FindTimer(CallListPage::kClockTimerId, record));
    EXPECT_EQ(list().clockTimer(), 0u);
}

TEST_F(InCallPageTest, AClockTickRedrawsTheCallerAreaOnlyWhenItsTimeMoved)
{
    MakePhoneApplication();
    ASSERT_TRUE(PhoneManager::Start(PhoneManager::StartMode::Initial));
    const DWORD call = Act(CallAction::Incoming, 0, u"5550100");
    Pass();
    Act(CallAction::Answer, call);
    Pass();
    ASSERT_TRUE(frame().CheckCallStarted());
    ASSERT_EQ(list().view().visibility(), Visibility::Shown);
    // The rows run in order and each builds on the time the one before has drawn. From 00:00 the
    // first moves to 00:01 and redraws, the second stays at 00:01 and leaves the region empty, and
    // the third moves to 00:02 and redraws.
    const struct {
        const char* name;
        uint32_t advanceMs;
        bool redrawn;
    } ticks[] = {{.name = "the first tick", .advanceMs = 1000, .redrawn = true},
                 {.name = "within the same second", .advanceMs = 0, .redrawn = false},
                 {.name = "a second later", .advanceMs = 1000, .redrawn = true}};
    for (const auto& tick : ticks) {
        SCOPED_TRACE(tick.name);
        AdvanceClock(tick.advanceMs);
        // Emptied before each tick, or the rectangle of the first would still be pending at the
        // second.
        DirtyRegion::BeginPaint();
        dialog().OnTimer(uint32_t(CallListPage::kClockTimerId));
        EXPECT_EQ(!DirtyRegion::Pending().empty(), tick.redrawn);
    }
    Act(CallAction::Hangup, call);
    Pass();
}

TEST_F(InCallPageTest, TheTakeOverRepeatsWithinItsBudgetForTheWholeRun)
{
    const DWORD call = Act(CallAction::Dial, 0, u"111");
    Pass();
    ASSERT_EQ(PhoneDialog::TakeoverRepeats(), 0u);
    // A wait of exactly the period is not enough, so the loop below waits one millisecond more
    // each time.
    Pass(PhoneDialog::kTakeoverPeriodMs);
    EXPECT_EQ(PhoneDialog::TakeoverRepeats(), 0u) << "not before more than the period";
    // The loop runs three rounds past the budget to show that the count stops there. With a budget
    // of 5, the counts would be 1, 2, 3, 4, 5, 5, 5, 5.
    for (uint32_t i = 1; i <= PhoneDialog::kTakeoverRepeats + 3; ++i) {
        Pass(PhoneDialog::kTakeoverPeriodMs + 1);
        EXPECT_EQ(PhoneDialog::TakeoverRepeats(), std::min(i, PhoneDialog::kTakeoverRepeats));
    }
    EXPECT_TRUE(dialog().takeoverGivenUp());
    Act(CallAction::Hangup, call);
    Pass();
    ASSERT_EQ(dialog().callMode(), PhoneDialog::CallMode::Hidden);

    // The count belongs to the class and not to a call, so a new call gets no fresh budget. Four
    // more waits, each long enough for a repeat, leave it unchanged.
    Act(CallAction::Dial, 0, u"222");
    for (int i = 0; i < 4; ++i)
        Pass(PhoneDialog::kTakeoverPeriodMs + 1);
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::InCall);
    EXPECT_EQ(PhoneDialog::TakeoverRepeats(), PhoneDialog::kTakeoverRepeats) << "never again in the run";
}

// The styles are compared as whole values, so an additional bit left behind after the call fails
// the test as much as a missing one. The volume keys follow the InCall mode: they are not taken
// while the call is only offered, and are given back once the dialog hides.
TEST_F(InCallPageTest, TheFrameTakesTheIncomingScreensStyleAndTheVolumeKeysForTheCall)
{
    const HWND window = frame().window();
    ASSERT_EQ(ExtendedStyle(window), kNoParentNotify);
    const VolumeControl& volume = *VolumeControl::Current();
    const DWORD call = Act(CallAction::Incoming, 0, u"5550100");
    Pass();
    EXPECT_FALSE(volume.keysTaken()) << "the incoming-call screen holds its own keys";

    Act(CallAction::Answer, call);
    Pass();
    ASSERT_EQ(dialog().callMode(), PhoneDialog::CallMode::InCall);
    EXPECT_EQ(ExtendedStyle(window), DWORD(WS_EX_ABOVESTARTUP | kNoParentNotify));
    EXPECT_TRUE(volume.keysTaken());

    Act(CallAction::Hangup, call);
    Pass();
    ASSERT_EQ(dialog().callMode(), PhoneDialog::CallMode::Hidden);
    EXPECT_EQ(ExtendedStyle(window), kNoParentNotify);
    EXPECT_FALSE(volume.keysTaken());
}

TEST_F(InCallPageTest, LeavingTheCallHandsTheFrameBackAndEnablesTheTaskBar)
{
    TaskBar::Disable();
    const HWND taskBar = [] {
        const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"HHTaskBar"};
        RegisterClassW(&windowClass);
        // The bar is created disabled and only after TaskBar::Disable has run. If WS_DISABLED is
        // gone at the end, something after this point cleared it.
        return CreateWindowExW(0, u"HHTaskBar", u"", WS_VISIBLE | WS_DISABLED, 0, 0, 10, 10, 0, 0, 0,
                               nullptr);
    }();
    ASSERT_NE(taskBar, 0u);
    const DWORD call = Act(CallAction::Dial, 0, u"111");
    Pass();
    // The call has to have started for the frame, otherwise there would be nothing to hand back
    // when it ends.
    ASSERT_TRUE(frame().CheckCallStarted());
    Act(CallAction::Hangup, call);
    Pass();
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::Hidden);
    EXPECT_FALSE(frame().inCall());
    EXPECT_EQ(GetWindowLongW(taskBar, GWL_STYLE) & WS_DISABLED, 0);
}

TEST_F(InCallPageTest, TheSystemsTouchLockIsSwitchedOffAtOnce)
{
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State", u"Touchlock", 1), S_OK);
    EXPECT_TRUE(AwaitCondition([] {
        // Starting from 1 and also asking for S_OK keeps a failed read from counting as a lock
        // that is off. The value is polled because it is reset in answer to the registry change
        // and not within the write itself.
        DWORD value = 1;
        return RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State", u"Touchlock", &value) == S_OK &&
               value == 0;
    }));
}

TEST_F(InCallPageTest, ABluetoothChangeWhileACallIsOfferedRedrawsTheIncomingView)
{
    // The link is declared before the popup built from it, and so outlives it.
    IncomingCallLink link;
    IncomingCallWindow popup(link);
    IncomingCallWindow::State() = IncomingCallState::Shown;
    popup.view().SetRect({3, 5, 200, 300});
    const RECT viewRect = popup.view().ScreenRect();
    // All four edges have to match, so a redraw of some other area does not count as one of the
    // view.
    const auto viewRedrawn = [&] {
        return std::ranges::any_of(DirtyRegion::Pending(), [&](const RECT& rect) {
            return rect.left == viewRect.left && rect.top == viewRect.top && rect.right == viewRect.right &&
                   rect.bottom == viewRect.bottom;
        });
    };
    // One pass settles what was already waiting, and BeginPaint then empties the region, so a
    // later match can only come from the Bluetooth change.
    frame().Process(false);
    DirtyRegion::BeginPaint();

    // Notifications come one at a time in the order of the changes: once the
    // marker's has come, the page has heard of the Bluetooth change.
    static std::atomic<bool> marked;
    // The callback is a plain function pointer, so its lambda can capture nothing and the flag has
    // to be static. It is reset because a static keeps its value if the test is repeated in the
    // same process, and it is atomic because the notification thread sets it.
    marked = false;
    HREGNOTIFY marker = 0;
    ASSERT_EQ(RegistryNotifyCallback(
                  HKEY_LOCAL_MACHINE, u"System\\State", u"Marker",
                  [](HREGNOTIFY, DWORD, const PBYTE, const UINT) { marked = true; }, 0, nullptr, &marker),
              S_OK);
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Bluetooth", 0x10), S_OK);
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State", u"Marker", 1), S_OK);
    ASSERT_TRUE(AwaitCondition([] { return marked.load(); }));
    RegistryCloseNotification(marker);
    EXPECT_FALSE(viewRedrawn()) << "the notification thread leaves the dirty region alone";
    // The redraw appears only in the frame's next pass, which keeps the dirty region to the thread
    // that paints.
    frame().Process(false);
    EXPECT_TRUE(viewRedrawn());
    IncomingCallWindow::State() = IncomingCallState::Idle;
}

TEST_F(InCallPageTest, AnAnsweredVideoCallKeepsThePlatformsCallScreenInFront)
{
    MakePhoneApplication();
    ASSERT_TRUE(PhoneManager::Start(PhoneManager::StartMode::Initial));
    const DWORD call = Act(CallAction::Incoming, 0, u"5550100");
    Pass();
    // Set while the call is still only offered, so that the pass which sees the answer already
    // knows of the video screen. That pass then hides the frame and gives the phone's windows back
    // in place of the usual take-over.
    dialog().SetVideoCallShown(true);
    Act(CallAction::Answer, call);
    Pass();
    ASSERT_EQ(dialog().callMode(), PhoneDialog::CallMode::InCall);
    EXPECT_FALSE(IsWindowVisible(frame().window()));
    EXPECT_TRUE(PhoneManager::IsRestored());
    EXPECT_EQ(ExtendedStyle(frame().window()), kNoParentNotify) << "no incoming-screen style";

    Act(CallAction::Hangup, call);
    Pass();
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::Hidden);
    EXPECT_FALSE(dialog().videoCallShown());
    // Ending the call takes the phone's windows over again, so the video call leaves no lasting
    // change.
    EXPECT_FALSE(PhoneManager::IsRestored());
}

TEST_F(InCallPageTest, WithScreenOffTheDisplayGoesDarkAtEachConnectionAndComesBackAtTheEnd)
{
    AppSettings::Instance().SetScreenOff(1);
    const DWORD first = Act(CallAction::Dial, 0, u"111");
    Pass();
    EXPECT_NE(device().settings().displayPowerState(), DWORD(VideoPowerOff)) << "dialing";
    Act(CallAction::Answer, first);
    Pass();
    EXPECT_EQ(device().settings().displayPowerState(), DWORD(VideoPowerOff));

    // Switched on by hand while the call is still connected. If the dialog darkened the display on
    // every connected pass, the next one would turn it off again.
    SystemUtils::SetDisplayPower(DisplayPower::On);
    Pass();
    EXPECT_EQ(device().settings().displayPowerState(), DWORD(VideoPowerOn)) << "only at the first connection";

    // Switched off by hand first, so that the power being on at the end can only come from the
    // call's end. An answered outgoing call hides after the delay, hence the second pass.
    SystemUtils::SetDisplayPower(DisplayPower::Off);
    Act(CallAction::Hangup, first);
    Pass();
    Pass(PhoneDialog::kHideDelayMs + 1);
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::Hidden);
    EXPECT_EQ(device().settings().displayPowerState(), DWORD(VideoPowerOn));
}

TEST_F(InCallPageTest, EndingTheCallDuringTheBusyTimeStopsItAndHidesAMomentLater)
{
    const DWORD call = Act(CallAction::Dial, 0, u"5550100");
    Pass();
    Act(CallAction::Busy, call);
    Pass();
    ASSERT_TRUE(dialog().endedTimerRunning());

    MainMenuList& menu = (*MainPagesWindow::Current()).menu();
    MenuItem endCall(MainMenuList::EndCall, MenuKind::Command);
    // The checks that follow run without a pass between, so the command itself has to stop the
    // busy timer, set the ended text and start the hide delay. A hidePendingSince of 0 means that
    // no hide is waiting.
    menu.OnCommand(&endCall);
    EXPECT_FALSE(dialog().endedTimerRunning());
    EXPECT_NE(dialog().hidePendingSince(), 0u);
    EXPECT_EQ(list().GetTitleText(), GetLanguageString(StringId::CallStateFirst + 4));
    Pass(PhoneDialog::kHideDelayMs + 1);
    EXPECT_EQ(dialog().callMode(), PhoneDialog::CallMode::Hidden);
}

} // namespace
