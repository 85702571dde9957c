/*
 * Carries the state of the line's calls over to the screen, one pass at a time. Process reads the
 * call list under its lock, chooses a mode and hands it to SetShowMode, which does the work of a
 * change: window style, volume keys, list page, display and task bar. Delays are kept as start
 * times, with 0 for none, and Process asks for a later pass to end them. Hardware changes reported
 * on another thread set atomic flags, which TakeRequests collects early in a pass. requestedMode_
 * changes when a switch begins, showMode_ when it is finished.
 */
#include "screens/phone/incall/PhoneDialog.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/PassWake.h"
#include "app/Resources.h"
#include "app/SystemUtils.h"
#include "app/TaskBar.h"
#include "app/TickCounter.h"
#include "phone/CallList.h"
#include "phone/PhoneControl.h"
#include "phone/PhoneManager.h"
#include "phone/TapiLine.h"
#include "phone/VolumeControl.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/thread.h"
#include "platform/windows/window.h"
#include "screens/ScreenHost.h"
#include "screens/phone/incall/CallInfoView.h"
#include "screens/phone/incall/CallListPage.h"
#include "screens/phone/incoming/IncomingCallWindow.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char16_t kHardwareKey[] = u"System\\State\\Hardware";
constexpr char16_t kStateKey[] = u"System\\State";
constexpr char16_t kTouchlockValue[] = u"Touchlock";
// WS_EX_NOPARENTNOTIFY: the main window has no parent to tell.
constexpr DWORD kNoParentNotify = 0x00000004;
// The frame's extended style while it stands in for the incoming-call
// screen, and once it is the program's plain window again.
constexpr DWORD kAboveStartupStyle = WS_EX_ABOVESTARTUP | kNoParentNotify;
constexpr DWORD kPlainStyle = kNoParentNotify;
constexpr UINT kRestyleFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED;
// For the whole run: the take-overs repeated so far, never reset; an
// answered outgoing call since the page last hid; the volume keys held for
// the in-call volume.
uint32_t g_takeoverRepeats = 0;
bool g_dialedCallSeen = false;
bool g_volumeKeysTaken = false;
platform::ProcessState::Holder g_dialogReset([] {
    g_takeoverRepeats = 0;
    g_dialedCallSeen = false;
    g_volumeKeysTaken = false;
});

uint32_t Now()
{
    UpdateTicks();
    // 0 stands for "no time" in the page's fields.
    return std::max<uint32_t>(GetTickTotal(), 1);
}

void Vibrate(LPTHREAD_START_ROUTINE procedure)
{
    // The vibration has its own thread so that the pass does not wait for it. Closing the handle
    // does not end the thread; if none can be made, there is just no vibration.
    if (const HANDLE thread = CreateThread(nullptr, 0, procedure, nullptr, 0, nullptr))
        CloseHandle(thread);
}

// CallVibration: once when an outgoing call was answered or a connected call
// ended, twice when a call met a busy line.
void VibrateForCalls(const CallList& list)
{
    if (!AppSettings::Instance().GetFlag(SettingsFlag::CallVibration))
        return;
    const auto inState = [&](CallState state) {
        return std::ranges::any_of(list.records, [state](const CallRecord& record) {
            return !record.isConferenceParent && record.state == state;
        });
    };
    // Looks at all records, not only the ended one. The tests that follow run in order and at most
    // one vibrates, so an answered outgoing call wins over another that met a busy line.
    const bool connectedOnce = std::ranges::any_of(list.records, [](const CallRecord& record) {
        return record.connectTime.dwLowDateTime != 0 || record.connectTime.dwHighDateTime != 0;
    });
    if (list.AnyDialed())
        Vibrate(PhoneControl::VibrateOnceProc);
    else if (inState(CallState::Ended) && connectedOnce)
        Vibrate(PhoneControl::VibrateOnceProc);
    else if (inState(CallState::EndedBusy))
        Vibrate(PhoneControl::VibrateTwiceProc);
}

void Restyle(HWND window, DWORD style)
{
    // The whole extended style is replaced, not one bit. Windows caches the frame's style, so
    // SetWindowPos with SWP_FRAMECHANGED is needed for it to take effect; size, place and stacking
    // order stay.
    SetWindowLongW(window, GWL_EXSTYLE, LONG(style));
    SetWindowPos(window, 0, 0, 0, 0, 0, kRestyleFlags);
}

} // namespace

PhoneDialog::PhoneDialog(InCallPageHost& host) : SkinElement(kElementId), InstanceSlot(this), host_(host)
{
    // callList() relies on this being child 0. It starts hidden and inactive to match the initial
    // mode.
    CallListPage* list = AddChild(std::make_unique<CallListPage>(*this, host));
    list->SetActive(false);
    list->SetVisible(false);
    HandsfreeAudio::SetListener(this);
    RegistryNotifyCallback(HKEY_LOCAL_MACHINE, kHardwareKey, u"Bluetooth",
                           &HandsfreeAudio::OnBluetoothStateChanged, 0, nullptr, &bluetoothNotify_);
    RegistryNotifyCallback(HKEY_LOCAL_MACHINE, kHardwareKey, u"Speaker",
                           &HandsfreeAudio::OnSpeakerStateChanged, 0, nullptr, &speakerNotify_);
    RegistryNotifyCallback(HKEY_LOCAL_MACHINE, kStateKey, kTouchlockValue, &OnTouchlockChanged, 0, nullptr,
                           &touchlockNotify_);
}

PhoneDialog::~PhoneDialog()
{
    StopEndedTimer(true);
    if (HandsfreeAudio::Listener() == this)
        HandsfreeAudio::SetListener(nullptr);
    for (HREGNOTIFY* notify : {&bluetoothNotify_, &speakerNotify_, &touchlockNotify_}) {
        if (*notify != 0)
            RegistryCloseNotification(*notify);
        *notify = 0;
    }
}

CallListPage& PhoneDialog::callList() const
{
    return static_cast<CallListPage&>(*child(0));
}

uint32_t PhoneDialog::TakeoverRepeats()
{
    return g_takeoverRepeats;
}

void PhoneDialog::OnTouchlockChanged(HREGNOTIFY, DWORD, const PBYTE data, const UINT size)
{
    DWORD value = 0;
    if (data != nullptr && size >= sizeof value)
        std::memcpy(&value, data, sizeof value);
    // Writing 0 changes the watched value and can bring the callback again; that time it reads 0
    // and writes nothing, so it does not loop. Missing or short data also counts as 0.
    if (value != 0)
        RegistrySetDWORD(HKEY_LOCAL_MACHINE, kStateKey, kTouchlockValue, 0);
}

void PhoneDialog::Process()
{
    try {
        const uint32_t now = Now();
        TakeRequests();
        // Repeats are counted across calls: if one call used up 4, the next has 5 left. The ninth
        // still takes over and then stops the retries, and takeoverGivenUp_ keeps SetShowMode from
        // starting them for later calls. The unsigned difference stays right when the tick count
        // wraps.
        if (takeoverRetryStart_ != 0 && now - takeoverRetryStart_ > kTakeoverPeriodMs) {
            takeoverRetryStart_ = now;
            if (ScreenHost* host = ScreenHost::Current())
                host->TakeOverPhoneWindows();
            if (++g_takeoverRepeats >= kTakeoverRepeats) {
                takeoverRetryStart_ = 0;
                takeoverGivenUp_ = true;
            }
        }
        bool hideDue = hidePendingSince_ != 0 && now - hidePendingSince_ > kHideDelayMs;
        {
            // Held until the ended records are removed, so that mode, vibration and rebuild all
            // see the same list. The hide further down runs without it.
            TapiLine::CallListLock lock;
            CallList& list = CallList::Instance();
            if (list.changed) {
                const size_t count = list.Count();
                // The order of the cases matters: an offered call comes before any live one, and a
                // lone ended call hides the page here only if the page was still in Incoming mode;
                // otherwise it goes on to the last case and into the call list.
                if (list.FindByState(CallState::Offering) != nullptr) {
                    SetShowMode(CallMode::Incoming);
                } else if (showMode_ == CallMode::Incoming && count == 1 &&
                           list.FindByState(CallState::Ended) != nullptr) {
                    // The offered call ended without being taken.
                    SetShowMode(CallMode::Hidden);
                } else if (count == 0) {
                    // While the busy timer runs, its end hides the page.
                    if (endedTimer_ == 0) {
                        // After an answered outgoing call the hide waits for kHideDelayMs: set at
                        // 5000, it falls due at 5101. Otherwise the page hides in this same pass.
                        callList().Reset(false);
                        if (!g_dialedCallSeen)
                            hideDue = true;
                        else
                            hidePendingSince_ = now;
                    }
                } else {
                    if (count == 1 && list.FindByState(CallState::EndedBusy) != nullptr) {
                        if (endedTimer_ == 0)
                            if (ScreenHost* host = ScreenHost::Current())
                                endedTimer_ = host->CreateTimer(kBusyMs, 0);
                    } else if (list.AllEnded()) {
                        callList().Reset(false);
                    }
                    // This and the test after it need the records that RemoveEnded takes away
                    // below; g_dialedCallSeen keeps the answer for the pass that finds the list
                    // empty.
                    VibrateForCalls(list);
                    if (list.AnyDialed())
                        g_dialedCallSeen = true;
                    SetShowMode(CallMode::InCall);
                    callList().Rebuild(list);
                    if (VolumeControl* volume = VolumeControl::Current())
                        volume->SyncLevel();
                }
                list.RemoveEnded();
            }
        }
        if (hideDue) {
            g_dialedCallSeen = false;
            callList().Reset(true);
            SetShowMode(CallMode::Hidden);
        }
        // The test above is for more than the period, hence the extra 1: a start at 1000 asks for
        // a pass by 1051, where 51 > 50 holds.
        if (takeoverRetryStart_ != 0)
            RequestPassBy(takeoverRetryStart_ + kTakeoverPeriodMs + 1);
        if (hidePendingSince_ != 0)
            RequestPassBy(hidePendingSince_ + kHideDelayMs + 1);
    } catch (...) {
        WriteLogWarning(u"PD: process");
        throw;
    }
}

void PhoneDialog::TakeRequests()
{
    // The flag is cleared whether or not the popup shows, so a request that finds it idle is
    // dropped. One that arrives after the exchange stays for the next pass.
    if (bluetoothChanged_.exchange(false) && IncomingCallWindow::State() != IncomingCallState::Idle)
        host_.RedrawIncomingCall();
    if (audioChanged_.exchange(false) && requestedMode_ == CallMode::InCall)
        callList().view().RequestToggleRefresh();
}

void PhoneDialog::SetShowMode(CallMode mode)
{
    try {
        // Cleared even when the mode stays the same, so asking for any mode cancels the pending
        // delay.
        hidePendingSince_ = 0;
        if (mode == showMode_)
            return;
        const CallMode from = showMode_;
        // Steps below can show the window, and Activate goes by this value, not by showMode_,
        // which holds the old mode until the end. If a step throws, showMode_ stays as it was and
        // the same request runs again in full.
        requestedMode_ = mode;
        ScreenHost* host = ScreenHost::Current();
        const HWND window = host != nullptr ? host->window() : HWND(0);

        if (mode == CallMode::Incoming)
            StopEndedTimer(false);
        if ((mode == CallMode::InCall || from == CallMode::InCall) && host != nullptr)
            host->SetTurnOffTimer(false);

        if (mode == CallMode::InCall) {
            if (!takeoverGivenUp_) {
                takeoverRetryStart_ = Now();
                if (host != nullptr)
                    host->TakeOverPhoneWindows();
            } else {
                takeoverRetryStart_ = 0;
            }
            if (from == CallMode::Incoming && !videoCallShown_ && window != 0)
                Restyle(window, kAboveStartupStyle);
        } else {
            takeoverRetryStart_ = 0;
            // The window is only known through the host, so host is not null here. The style bit
            // is tested because not every call sets it: an outgoing one goes from Hidden to InCall
            // without a restyle.
            if (from == CallMode::InCall && mode == CallMode::Hidden && window != 0 &&
                (DWORD(GetWindowLongW(window, GWL_EXSTYLE)) & WS_EX_ABOVESTARTUP) != 0) {
                Restyle(window, kPlainStyle);
                if (host->windowActive())
                    ShowWindow(window, SW_SHOWNORMAL);
            }
        }

        // A change from InCall to Incoming matches neither case, so the keys stay taken while a
        // second call is offered; Hidden gives them back.
        if (mode == CallMode::InCall && !g_volumeKeysTaken) {
            SetVolumeKeys(true);
            g_volumeKeysTaken = true;
        } else if (mode == CallMode::Hidden && g_volumeKeysTaken) {
            SetVolumeKeys(false);
            g_volumeKeysTaken = false;
        }

        CallListPage& list = callList();
        list.SetActive(mode == CallMode::InCall);
        list.SetVisible(mode == CallMode::InCall);

        if (mode == CallMode::InCall) {
            list.StartClock(from == CallMode::Incoming);
            if (videoCallShown_) {
                ShowPlatformCallScreen();
            } else if (!PhoneManager::IsRestored() && host != nullptr) {
                host->HideInputPanelButton();
                if (window != 0 && !(IsWindowVisible(window) && host->windowActive())) {
                    ShowWindow(window, SW_SHOW);
                    // The low bit set in the handle asks the platform to bring the windows it owns
                    // forward too.
                    SetForegroundWindow(window | 1);
                }
            }
        } else if (mode == CallMode::Hidden) {
            if (videoCallShown_) {
                videoCallShown_ = false;
                PhoneManager::ConcealWindows();
            }
            if (AppSettings::Instance().GetScreenOff() == AppSettings::kScreenOffDuringCalls)
                SystemUtils::SetDisplayPower(DisplayPower::On);
            if (host != nullptr)
                host->OnCallsEnded();
            TaskBar::Enable();
        }
        showMode_ = mode;
    } catch (...) {
        WriteLogWarning(u"PD: st");
        throw;
    }
}

void PhoneDialog::ShowPlatformCallScreen()
{
    if (ScreenHost* host = ScreenHost::Current())
        host->HideProgram();
    PhoneManager::RestoreWindows(PhoneManager::Reopen::PhoneApplication);
}

void PhoneDialog::Activate(bool shown)
{
    try {
        if (requestedMode_ != CallMode::InCall)
            return;
        if (!shown) {
            // The frame went out of sight during the hide delay, so the rest of the delay has no
            // use and the page hides now.
            if (hidePendingSince_ != 0)
                SetShowMode(CallMode::Hidden);
            return;
        }
        ScreenHost* host = ScreenHost::Current();
        if (PhoneManager::IsRestored() || host == nullptr)
            return;
        host->HideInputPanelButton();
        if (const HWND window = host->window()) {
            ShowWindow(window, SW_SHOW);
            SetForegroundWindow(window | 1);
        }
        host->HideInputPanelButton();
    } catch (...) {
        WriteLogWarning(u"PD: act");
        throw;
    }
}

void PhoneDialog::OnTimer(uint32_t id)
{
    if (endedTimer_ != 0 && id == endedTimer_) {
        StopEndedTimer(true);
        return;
    }
    if (showMode_ != CallMode::InCall || id != CallListPage::kClockTimerId)
        return;
    CallListPage& list = callList();
    const CallInfoView& view = list.view();
    // TakeClockChange is called only while the view shows, so a change that comes while it is out
    // of sight is not used up.
    if (view.visibility() == Visibility::Shown && list.TakeClockChange()) {
        // Only the caller area shows the running time.
        const RECT callerArea{0, 0, view.width(), view.width()};
        list.Invalidate(&callerArea);
    }
}

void PhoneDialog::StopEndedTimer(bool refresh)
{
    if (endedTimer_ != 0) {
        if (ScreenHost* host = ScreenHost::Current())
            host->DestroyTimer(endedTimer_);
        endedTimer_ = 0;
    }
    if (refresh) {
        callList().MarkBusyEnded();
        hidePendingSince_ = Now();
    } else {
        hidePendingSince_ = 0;
    }
}

std::u16string PhoneDialog::GetTitleText() const
{
    switch (showMode_) {
    case CallMode::Incoming:
        return GetLanguageString(StringId::IncomingCallTitle);
    case CallMode::InCall:
        return callList().GetTitleText();
    case CallMode::Hidden:
        break;
    }
    return {};
}

void PhoneDialog::OnHardwareStateChanged(DWORD kind, DWORD)
{
    // The pass redraws: the dirty region belongs to the user-interface
    // thread.
    if (kind == HandsfreeAudio::kBluetoothChanged)
        bluetoothChanged_ = true;
    // The flags are set before the wake, so the pass it starts finds them. A Bluetooth change sets
    // both, any other kind only this one.
    audioChanged_ = true;
    WakePass();
}

void PhoneDialog::SetVolumeKeys(bool take)
{
    try {
        VolumeControl* volume = VolumeControl::Current();
        if (volume == nullptr)
            return;
        if (take)
            volume->RegisterVolumeKeys();
        else
            volume->UnregisterVolumeKeys();
    } catch (...) {
        WriteLogWarning(u"PD: VC");
        throw;
    }
}
