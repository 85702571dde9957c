/*
 * Answers for one radio by asking a different source for each kind: the radio list for Wi-Fi and
 * Bluetooth, the line's equipment state for the phone, and the dial-up connection for data. The
 * numbers from QueryOrSet match the RadioState values, so they are cast directly. Starting from 3
 * makes a failed query come out as Unknown.
 */
#include "phone/RadioState.h"

#include "app/Log.h"
#include "app/Tagged.h"
#include "phone/DataConnection.h"
#include "phone/RadioDevices.h"
#include "phone/TapiLine.h"
#include "platform/devmgr/devmgr.h"
#include "platform/kernel/thread.h"
#include "platform/windows/window.h"

namespace {

constexpr WCHAR kWiFiDriverKey[] = u"Drivers\\SSP\\SWLD25SP";
constexpr WCHAR kBluetoothTrayClass[] = u"WCE_BTTRAY";
// A driver just loaded lists its radio only after a while.
constexpr DWORD kDriverSettleMs = 2000;

RadioState WiFiState()
{
    DWORD state = 3;
    // No radio found is taken to mean the driver is not loaded, so it is loaded and the list asked
    // once more. If loading fails there is no sleep, and state stays 3.
    if (!RadioDevices::QueryOrSet(RadioAccess::Query, RadioDeviceType::WiFi, state)) {
        const HANDLE driver = ActivateDeviceEx(kWiFiDriverKey, nullptr, 0, nullptr);
        if (driver != 0 && driver != INVALID_HANDLE_VALUE) {
            Sleep(kDriverSettleMs);
            RadioDevices::QueryOrSet(RadioAccess::Query, RadioDeviceType::WiFi, state);
        }
    }
    return RadioState(state);
}

RadioState PhoneState()
{
    switch (TapiLine::GetEquipmentState()) {
    case TapiLine::RadioState::Off:
        return RadioState::Off;
    case TapiLine::RadioState::On:
        return RadioState::On;
    default:
        return RadioState::Unknown;
    }
}

RadioState BluetoothState()
{
    DWORD state = 3;
    RadioDevices::QueryOrSet(RadioAccess::Query, RadioDeviceType::Bluetooth, state);
    // The tray window outranks the list unless the list says off: with it, states 1 and 3 both
    // become OnWithTray, while 0 stays Off.
    if (FindWindowW(kBluetoothTrayClass, nullptr))
        return state == 0 ? RadioState::Off : RadioState::OnWithTray;
    return RadioState(state);
}

RadioState DataState()
{
    if (DataConnection::FindGprsRasConnection())
        return RadioState::On;
    // Without a connection, an available path means Off; no path means the state cannot be told.
    return DataConnection::IsPathAvailable() ? RadioState::Off : RadioState::Unknown;
}

} // namespace

RadioState GetRadioState(RadioKind kind)
{
    return CatchTagged(u"RS: GRS", RadioState::Unknown, [&]() -> RadioState {
        switch (kind) {
        case RadioKind::WiFi:
            return WiFiState();
        case RadioKind::Phone:
            return PhoneState();
        case RadioKind::Bluetooth:
            return BluetoothState();
        case RadioKind::Data:
            return DataState();
        }
        return RadioState::Unknown;
    });
}
