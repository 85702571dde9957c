/*
 * Turns presses on the panel into switch workers and the states read back into pictures. A press
 * and its release on the same button reach OnButton, which either picks a profile or starts a
 * worker through StartSwitchThread. The worker gets only its switch number, changes the device,
 * lets it settle and asks the item for a redraw and the panel timer. ReadStates then closes the
 * handles of ended workers and refreshes the states that ButtonImage, IsKnown and OnButton go by.
 * A held handle in workers_ is what marks a switch as not yet read back.
 */
#include "today/ConnectionTogglesElement.h"

#include "app/Log.h"
#include "app/Resources.h"
#include "platform/base/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/windows/cursor.h"
#include "today/DeviceStates.h"
#include "today/PanelButtons.h"
#include "today/SoundProfiles.h"
#include "today/TodayItemController.h"
#include "today/TodaySelection.h"

#include <utility>

namespace {

// The switch each device button starts, and the states it takes a press in.
DWORD SwitchOf(int button)
{
    // The profile button and any unlisted number give 0, which callers take as no switch.
    switch (button) {
    case kButtonRadio:
        return kSwitchRadio;
    case kButtonData:
        return kSwitchData;
    case kButtonBluetooth:
        return kSwitchBluetooth;
    case kButtonWiFi:
        return kSwitchWiFi;
    case kButtonAllOff:
        return kSwitchAllOff;
    default:
        return 0;
    }
}

// Bluetooth steps through three states, so each state up to discoverable takes a press. The others
// only flip between off and on, and in any other state the press is ignored.
bool TakesPress(DWORD switchNumber, DWORD state)
{
    if (switchNumber == kSwitchBluetooth)
        return state <= kDeviceDiscoverable;
    return state == kDeviceOff || state == kDeviceOn;
}

// Images by state: on, off, the third state, unknown; 0 for none.
uint32_t DeviceImage(DWORD switchNumber, DWORD state)
{
    // Radio and data have three pictures, so their third state and an unknown one look the same.
    switch (switchNumber) {
    case kSwitchRadio:
        return state == kDeviceOn    ? SkinImageId::TodayRadioFirst
               : state == kDeviceOff ? SkinImageId::TodayRadioFirst + 1
                                     : SkinImageId::TodayRadioFirst + 2;
    case kSwitchData:
        return state == kDeviceOn    ? SkinImageId::TodayDataFirst
               : state == kDeviceOff ? SkinImageId::TodayDataFirst + 1
                                     : SkinImageId::TodayDataFirst + 2;
    case kSwitchBluetooth:
        return state == kDeviceOn             ? SkinImageId::TodayBluetoothFirst
               : state == kDeviceDiscoverable ? SkinImageId::TodayBluetoothFirst + 1
               : state == kDeviceOff          ? SkinImageId::TodayBluetoothFirst + 2
                                              : SkinImageId::TodayBluetoothFirst + 3;
    case kSwitchWiFi:
        // The wireless service's third state has no picture.
        return state == kDeviceOn             ? SkinImageId::TodayWiFiFirst
               : state == kDeviceOff          ? SkinImageId::TodayWiFiFirst + 1
               : state == kDeviceDiscoverable ? 0
                                              : SkinImageId::TodayWiFiFirst + 2;
    default:
        return 0;
    }
}

} // namespace

ConnectionTogglesElement::ConnectionTogglesElement(bool carriesProfile)
    : TodayElement(kTodayConnectionToggles), carriesProfile_(carriesProfile)
{
}

ConnectionTogglesElement::~ConnectionTogglesElement()
{
    // Runs inside the item window's WM_DESTROY, before the host frees the
    // library: a worker left running would go on in unloaded code.
    for (HANDLE& slot : workers_) {
        if (!slot)
            continue;
        DWORD exitCode = 0;
        if (GetExitCodeThread(slot, &exitCode) && exitCode == STILL_ACTIVE)
            TerminateThread(slot, 0);
        // TerminateThread does not wait for the thread to be gone, so the wait has to come before
        // the handle is closed and the next slot is taken.
        WaitForSingleObject(slot, INFINITE);
        CloseHandle(std::exchange(slot, HANDLE(0)));
    }
}

int ConnectionTogglesElement::MeasurePanel(int spaceAbove, int spaceBelow, const RECT&)
{
    // The first radio image stands for the size of the buttons: its height is used here, its width
    // in OnPanelOpened.
    const int height =
        int(TodayItemController::Instance().skin().GetImageHeight(SkinImageId::TodayRadioFirst));
    return PanelButtons::Measure(height + 2, spaceAbove, spaceBelow);
}

void ConnectionTogglesElement::OnPanelPress(POINT point, const RECT& panel)
{
    pressed_ = -1;
    if (PanelButtons::Contains(panel, point))
        pressed_ = PanelButtons::HitTest(buttons_, point);
}

void ConnectionTogglesElement::OnPanelRelease(POINT point, const RECT& panel)
{
    // Any release ends the press, wherever it falls. Pressing button 2 and letting go over button
    // 3 does nothing. The size check covers a layout that changed in between.
    const int pressed = std::exchange(pressed_, -1);
    if (pressed >= 0 && size_t(pressed) < buttons_.size() && PanelButtons::Contains(panel, point) &&
        PanelButtons::Contains(buttons_[size_t(pressed)], point))
        OnButton(pressed);
}

void ConnectionTogglesElement::Paint(HDC dc)
{
    const TodaySelection& selection = GetTodaySelection();
    const bool open = selection.kind == GetKind() && selection.state != TodayPanelState::None;
    Skin& skin = TodayItemController::Instance().skin();
    PanelButtons::DrawCentred(
        dc, skin.GetImage(open ? SkinImageId::TodayTogglesCellOpen : SkinImageId::TodayTogglesCell),
        GetCell());
    TodayElement::Paint(dc);
}

void ConnectionTogglesElement::PaintPanel(HDC dc, const RECT& panel, COLORREF text, COLORREF highlight)
{
    Skin& skin = TodayItemController::Instance().skin();
    for (size_t place = 0; place < buttons_.size(); ++place) {
        const int button = int(place);
        if (const uint32_t image = ButtonImage(button))
            PanelButtons::DrawCentred(dc, skin.GetImage(image), buttons_[place]);
        // Drawn over the button's picture. Busy wins over pressed, and a device in an unknown
        // state gets no pressed look, as its press would not be taken.
        if (IsBusy(button))
            PanelButtons::DrawCentred(dc, skin.GetImage(SkinImageId::TodayButtonBusy), buttons_[place]);
        else if (button == pressed_ && IsKnown(button))
            PanelButtons::DrawCentred(dc, skin.GetImage(SkinImageId::TodayButtonPressed), buttons_[place]);
    }
    TodayElement::PaintPanel(dc, panel, text, highlight);
}

void ConnectionTogglesElement::OnPanelOpened(const RECT& panel)
{
    const int imageWidth =
        int(TodayItemController::Instance().skin().GetImageWidth(SkinImageId::TodayRadioFirst));
    buttons_ = PanelButtons::Layout(panel, ButtonCount(), imageWidth);
    // A panel closed in the middle of a profile choice opens again with its normal buttons.
    choosingProfile_ = false;
    ReadStates();
}

void ConnectionTogglesElement::OnPanelClosed()
{
    // The panel's pictures are decoded again when it next opens.
    Skin& skin = TodayItemController::Instance().skin();
    // Relies on the panel's image ids lying in one unbroken run; a picture numbered outside it is
    // not released here.
    for (uint32_t image = SkinImageId::TodayButtonPressed; image <= SkinImageId::TodayDataFirst + 2; ++image)
        skin.ReleaseImage(image);
}

void ConnectionTogglesElement::OnPanelTimer()
{
    ReadStates();
}

void ConnectionTogglesElement::OnButton(int button)
{
    TodayItemController& item = TodayItemController::Instance();
    // In profile choice each button stands for a profile, so this has to come before any button
    // number is read as a switch.
    if (choosingProfile_) {
        SetSoundProfile(OfferedProfile(button));
        choosingProfile_ = false;
        SetCursor(0);
        item.OnLostSelection();
        return;
    }
    if (button == kButtonProfile) {
        if (!carriesProfile_)
            return;
        choosingProfile_ = true;
        SetCursor(0);
        item.Redraw();
        return;
    }
    const DWORD switchNumber = SwitchOf(button);
    // All-off has no device state of its own and skips the state check. For the others the state
    // last read decides, not the device's state at this moment.
    if (switchNumber == kSwitchAllOff || (switchNumber != 0 && TakesPress(switchNumber, state(switchNumber))))
        StartSwitchThread(switchNumber);
    item.Redraw();
    item.SetRedrawTimer(true);
}

void ConnectionTogglesElement::StartSwitchThread(DWORD switchNumber)
{
    // Also keeps the index into workers_ within 1 to 5.
    if (switchNumber < kSwitchWiFi || switchNumber > kSwitchAllOff)
        return;
    // The handle counts, not the thread: an all-off worker that has ended still blocks the other
    // switches until ReadStates takes it, because their states are stale until then.
    if (switchNumber != kSwitchAllOff && workers_[kSwitchAllOff])
        return;
    HANDLE& slot = workers_[switchNumber];
    // TakeEnded closes the old handle, so the slot can be filled again without losing one.
    if (slot && !TakeEnded(switchNumber))
        return;
    // The number travels in the pointer itself, so there is no memory to keep alive for the
    // thread.
    slot = CreateThread(nullptr, 0, SwitchThreadProc, reinterpret_cast<LPVOID>(uintptr_t(switchNumber)), 0,
                        nullptr);
    if (!slot)
        WriteLogWarning(u"EC:CTFSS error (0x%x): can't create thread for type=%d", GetLastError(),
                        int(switchNumber));
}

DWORD ConnectionTogglesElement::SwitchThreadProc(LPVOID parameter)
{
    try {
        const auto switchNumber = DWORD(reinterpret_cast<uintptr_t>(parameter));
        switch (switchNumber) {
        case kSwitchWiFi:
        case kSwitchRadio:
        case kSwitchData: {
            // Read afresh, since the worker has no access to the element's states. A device that
            // is neither on nor off is left alone.
            const DWORD now = GetDeviceState(switchNumber);
            if (now == kDeviceOn)
                SetDeviceState(switchNumber, kDeviceOff);
            else if (now == kDeviceOff)
                SetDeviceState(switchNumber, kDeviceOn);
            break;
        }
        case kSwitchBluetooth: {
            const DWORD now = GetDeviceState(kDeviceBluetooth);
            // Steps round the three states: 0 goes to 1, 1 to 2 and 2 back to 0. An unknown state
            // lies above them and changes nothing.
            if (now <= kDeviceDiscoverable)
                SetDeviceState(kDeviceBluetooth, (now + 1) % 3);
            break;
        }
        case kSwitchAllOff:
            ToggleAllRadios();
            break;
        default:
            return 0;
        }
        // The worker still counts as running while it sleeps, so the button stays busy until the
        // device has settled.
        Sleep(kSwitchSettleMs);
        TodayItemController& item = TodayItemController::Instance();
        item.Redraw();
        item.SetPanelTimer(true);
    } catch (const platform::ThreadTerminated&) {
        // Termination passes through, so it is not logged as a failure; any other exception stops
        // here and does not leave the thread.
        throw;
    } catch (...) {
        WriteLogWarning(u"EC:CTSTP");
    }
    // The exit code must never be STILL_ACTIVE (259), or IsRunning would take an ended worker for
    // a running one.
    return 0;
}

void ConnectionTogglesElement::ReadStates()
{
    // All-off is settled first, because TakeEnded clears its handle and the test below looks at it
    // again. While that worker runs, the device states stay as last read, since it may be changing
    // several of them; only the profile is refreshed.
    if (!workers_[kSwitchAllOff]) {
        allOff_ = IsAllRadiosOff();
    } else if (TakeEnded(kSwitchAllOff)) {
        allOff_ = IsAllRadiosOff();
    }
    if (!workers_[kSwitchAllOff]) {
        for (const DWORD switchNumber : {kSwitchRadio, kSwitchBluetooth, kSwitchWiFi, kSwitchData}) {
            // A switch whose own worker still runs keeps its old state until a later pass.
            if (!workers_[switchNumber] || TakeEnded(switchNumber))
                states_[switchNumber] = GetDeviceState(switchNumber);
        }
    }
    profile_ = GetSoundProfile();
}

DWORD ConnectionTogglesElement::state(DWORD switchNumber) const
{
    // states_ ends at the data switch, so all-off and 0 must not index it; they read as unknown.
    return switchNumber >= kSwitchWiFi && switchNumber <= kSwitchData ? states_[switchNumber]
                                                                      : kDeviceUnknown;
}

HANDLE ConnectionTogglesElement::worker(DWORD switchNumber) const
{
    return switchNumber < workers_.size() ? workers_[switchNumber] : HANDLE(0);
}

bool ConnectionTogglesElement::IsRunning(DWORD switchNumber) const
{
    const HANDLE handle = worker(switchNumber);
    DWORD exitCode = 0;
    return handle && GetExitCodeThread(handle, &exitCode) && exitCode == STILL_ACTIVE;
}

bool ConnectionTogglesElement::TakeEnded(DWORD switchNumber)
{
    // The slot must hold a handle: an empty one also counts as not running, and 0 would be closed.
    // Callers check that first.
    if (IsRunning(switchNumber))
        return false;
    CloseHandle(std::exchange(workers_[switchNumber], HANDLE(0)));
    return true;
}

bool ConnectionTogglesElement::IsBusy(int button) const
{
    if (choosingProfile_ || button == kButtonProfile)
        return false;
    const DWORD switchNumber = SwitchOf(button);
    // A running all-off worker makes each device button busy; a single switch makes only its own
    // button busy.
    return IsRunning(kSwitchAllOff) || (switchNumber != 0 && IsRunning(switchNumber));
}

bool ConnectionTogglesElement::IsKnown(int button) const
{
    // Buttons without a device state, and all buttons during a profile choice, count as known.
    const DWORD switchNumber = SwitchOf(button);
    return choosingProfile_ || switchNumber == 0 || switchNumber == kSwitchAllOff ||
           state(switchNumber) != kDeviceUnknown;
}

int ConnectionTogglesElement::OfferedProfile(int button) const
{
    // Skips the current profile. With profile 2 current, buttons 0 and 1 offer 0 and 1, and
    // buttons 2 to 5 offer 3 to 6.
    return button < profile_ ? button : button + 1;
}

uint32_t ConnectionTogglesElement::ButtonImage(int button) const
{
    // Profile pictures are numbered in profile order from the first, so the profile number is the
    // offset.
    if (choosingProfile_)
        return SkinImageId::TodayProfileFirst + uint32_t(OfferedProfile(button));
    switch (button) {
    case kButtonAllOff:
        return allOff_ ? SkinImageId::TodayAllOffActive : SkinImageId::TodayAllOff;
    case kButtonProfile:
        return SkinImageId::TodayProfileFirst + uint32_t(profile_);
    default:
        return DeviceImage(SwitchOf(button), state(SwitchOf(button)));
    }
}
