/*
 * Reads device states from the radio module and switches each device by its own route: a radio
 * list for Wi-Fi and Bluetooth, the telephone line for the phone radio, DataConnection for packet
 * data. ToggleAllRadios is built on GetDeviceState and SetDeviceState and keeps what it found in
 * g_allOff. A switch through SetDeviceState drops that memory, so the toggle has to store it after
 * its own switching is done.
 */
#include "today/DeviceStates.h"

#include "app/Log.h"
#include "phone/DataConnection.h"
#include "phone/RadioDevices.h"
#include "phone/RadioState.h"
#include "phone/TapiLine.h"
#include "platform/devmgr/devmgr.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/thread.h"
#include "platform/tapi/extapi.h"

#include <array>
#include <mutex>

namespace {

constexpr WCHAR kWiFiDriverKey[] = u"Drivers\\SSP\\SWLD25SP";
// The radios the all-off switch turns off and back on, in that order.
constexpr std::array<DWORD, 3> kAllOffTypes = {kDeviceWiFi, kDevicePhoneRadio, kDeviceBluetooth};

// The all-off switch's memory: set while the radios it turned off wait to be
// turned back on.
struct AllOffMemory {
    std::mutex mutex;
    // Decides alone whether saved counts; ForgetAllOff clears this flag and leaves the old states
    // in place.
    bool active = false;
    std::array<DWORD, 3> saved{kDeviceUnknown, kDeviceUnknown, kDeviceUnknown};
};

AllOffMemory g_allOff;
platform::ProcessState::Holder g_allOffReset([] {
    std::lock_guard held(g_allOff.mutex);
    g_allOff.active = false;
    g_allOff.saved.fill(kDeviceUnknown);
});

void ForgetAllOff()
{
    std::lock_guard held(g_allOff.mutex);
    g_allOff.active = false;
}

bool DriverLoaded(HANDLE driver)
{
    // Both 0 and INVALID_HANDLE_VALUE count as a failed load.
    return driver != 0 && driver != INVALID_HANDLE_VALUE;
}

void SetWiFi(DWORD state)
{
    // A false result is taken to mean that no Wi-Fi radio is listed, so the driver is loaded and
    // the switch tried once more.
    if (RadioDevices::QueryOrSet(RadioAccess::Set, RadioDeviceType::WiFi, state))
        return;
    WriteLogWarning(u"SWFS: Not found");
    if (!DriverLoaded(ActivateDeviceEx(kWiFiDriverKey, nullptr, 0, nullptr))) {
        WriteLogWarning(u"SWFS: Not driver");
        return;
    }
    // The driver lists its radio only after a while.
    Sleep(kWiFiDriverSettleMs);
    RadioDevices::QueryOrSet(RadioAccess::Set, RadioDeviceType::WiFi, state);
}

// The radio takes a while to report the state it was switched to.
void SetBluetooth(DWORD state)
{
    DWORD wanted = state;
    RadioDevices::QueryOrSet(RadioAccess::Set, RadioDeviceType::Bluetooth, wanted);
    // Returns as soon as the radio reports the requested state, or after four reads 500 ms apart,
    // so it blocks for about two seconds of sleep at most.
    for (int read = 0; read < kBluetoothReadBacks; ++read) {
        Sleep(kBluetoothReadBackMs);
        DWORD now = kDeviceUnknown;
        RadioDevices::QueryOrSet(RadioAccess::Query, RadioDeviceType::Bluetooth, now);
        if (now == state)
            break;
    }
}

} // namespace

DWORD GetDeviceState(DWORD type)
{
    switch (type) {
    case kDeviceWiFi:
        return DWORD(GetRadioState(RadioKind::WiFi));
    case kDevicePhoneRadio:
        return DWORD(GetRadioState(RadioKind::Phone));
    case kDeviceBluetooth:
        return DWORD(GetRadioState(RadioKind::Bluetooth));
    case kDeviceData:
        return DWORD(GetRadioState(RadioKind::Data));
    default:
        return kDeviceUnknown;
    }
}

void SetDeviceState(DWORD type, DWORD state)
{
    // Returning here leaves the all-off memory as it was, unlike a switch that was tried and
    // failed.
    if (state == kDeviceUnknown || type < kDeviceWiFi || type > kDeviceData)
        return;
    try {
        switch (type) {
        case kDeviceWiFi:
            SetWiFi(state);
            break;
        case kDevicePhoneRadio:
            // Any state other than kDeviceOn switches the phone radio off.
            SetRadioEquipmentState(state == kDeviceOn);
            break;
        case kDeviceBluetooth:
            SetBluetooth(state);
            break;
        case kDeviceData:
            if (state == kDeviceOff || state == kDeviceOn)
                DataConnection::Set(DataMode(state));
            break;
        }
    } catch (const platform::ThreadTerminated&) {
        // Thread termination must pass through; other exceptions end in the log, and the memory is
        // still forgotten below.
        throw;
    } catch (...) {
        WriteLogWarning(u"DS: SDS");
    }
    ForgetAllOff();
}

void ToggleAllRadios()
{
    std::array<DWORD, 3> saved{};
    bool restore = false;
    {
        // Copied under the lock and used after its release: SetDeviceState takes the same
        // non-recursive mutex through ForgetAllOff, so holding it across the switches would
        // deadlock.
        std::lock_guard held(g_allOff.mutex);
        restore = g_allOff.active;
        saved = g_allOff.saved;
    }
    if (restore) {
        // With saved states 1, 0, 3, Wi-Fi goes on, the phone radio is set to off and Bluetooth is
        // left alone, as SetDeviceState ignores an unknown state.
        for (size_t place = 0; place < kAllOffTypes.size(); ++place)
            SetDeviceState(kAllOffTypes[place], saved[place]);
        // Needed when the saved states were all unknown, since then no SetDeviceState call got as
        // far as forgetting them.
        ForgetAllOff();
        return;
    }
    // All three states are read before the first radio is switched.
    for (size_t place = 0; place < kAllOffTypes.size(); ++place)
        saved[place] = GetDeviceState(kAllOffTypes[place]);
    for (const DWORD type : kAllOffTypes)
        SetDeviceState(type, kDeviceOff);
    // Set last: each switch above forgets the memory.
    std::lock_guard held(g_allOff.mutex);
    g_allOff.saved = saved;
    g_allOff.active = true;
}

bool IsAllRadiosOff()
{
    std::lock_guard held(g_allOff.mutex);
    return g_allOff.active;
}

void SetRadioEquipmentState(bool on)
{
    if (!TapiLine::Line())
        return;
    const DWORD target = on ? LINEEQUIPSTATE_FULL : LINEEQUIPSTATE_MINIMUM;
    DWORD current = 0;
    if (!TapiLine::ReadEquipmentState(current))
        return;
    // Unregistering comes before the equipment state is lowered, and registering after it is
    // raised, so both happen while the radio is up.
    if (!on)
        TapiLine::Unregister();
    if (current != target)
        TapiLine::SetEquipmentState(target);
    if (on)
        TapiLine::Register();
}
