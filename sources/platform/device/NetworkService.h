// The device's connections as a device-wide service, so that every process of
// the device sees the same ones:
// - connectivity: whether the device reaches the Internet on its own (online),
//   and the host table through which host names resolve to a host address
//   and port ("127.0.0.1:8080"); a name that is not in it does not resolve.
//   While the packet data connection is up the device reaches the Internet
//   whether online or not.
// - the packet data connection: whether a path for it exists (available),
//   the Connection Manager's requests (a disabled request only tests for a
//   path; a real one brings the dial-up connection up and holds it), and the
//   dial-up connection RAS lists while it is up, which stays up while a
//   request holds it or after a release that cached it, until it is hung up.
// - the network adapters (the packet data adapter while the data connection
//   is up, the Wi-Fi adapter while Wi-Fi is on) and the releases of their
//   addresses.
// - the wireless radios (Wi-Fi, phone, Bluetooth): which the device lists and
//   their states, the changes programs make (recorded with their save
//   action), the Wi-Fi driver that a program may load, and the Bluetooth
//   tray window the device shows while its setting says so.
// A test or tool can make a Connection Manager, RAS or IP helper step fail.
// The device keeps at most 256 host names (of up to 253 characters, endpoints
// of up to 64), a number of up to 128 characters, and the latest 64 changes
// and releases it records.
// Results are ERROR_SUCCESS or a Win32 error (the Connection Manager's as an
// HRESULT in a DWORD).
#pragma once

#include "platform/base/types.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The device types of the radio list.
enum class WirelessType : uint8_t { WiFi = 1, Phone = 2, Bluetooth = 3 };
inline constexpr WirelessType kLastWirelessType = WirelessType::Bluetooth;

// Whether the device has a radio: not at all, with its driver not loaded (so
// not listed until a program loads it), or listed.
enum class RadioPresence : uint8_t { Absent, Unloaded, Listed };

// A radio state: 0 off, 1 on, 2 on and discoverable.
struct WirelessRadio {
    WirelessType type = WirelessType::WiFi;
    RadioPresence presence = RadioPresence::Listed;
    DWORD state = 0;
};

// A change of a radio's state a program asked for.
struct RadioChange {
    WirelessType type = WirelessType::WiFi;
    DWORD state = 0;
    DWORD saveAction = 0;
};

struct HostEntry {
    std::u16string name;
    std::u16string endpoint;
};

struct DataConnectionState {
    bool available = false;
    bool up = false;
    // The real requests that hold it.
    DWORD holders = 0;
    // Released with caching and not hung up since.
    bool cached = false;
    // The local phone number of the RAS entry it dials.
    std::u16string number;
};

struct RasConnectionEntry {
    DWORD handle = 0;
    std::u16string entryName;
};

struct NetworkAdapter {
    DWORD index = 0;
    std::u16string name;
};

// The steps a test or tool can make fail. A failing ApiReady leaves the
// Connection Manager's ready event unsignalled.
enum class NetworkStep : uint8_t {
    ApiReady = 1,
    Establish,
    Status,
    Release,
    EstablishSync,
    RasEnum,
    RasEntry,
    RasHangUp,
    InterfaceInfo,
};
inline constexpr NetworkStep kLastNetworkStep = NetworkStep::InterfaceInfo;

class NetworkService {
public:
    virtual ~NetworkService() = default;

    virtual DWORD SetOnline(bool online) = 0;
    // Online, or the data connection is up.
    virtual DWORD Connected(bool& connected) = 0;
    virtual DWORD Online(bool& online) = 0;
    // An empty endpoint removes the name.
    virtual DWORD SetHost(std::u16string_view name, std::u16string_view endpoint) = 0;
    virtual DWORD Hosts(std::vector<HostEntry>& hosts) = 0;
    // ERROR_NOT_FOUND for a name not in the table (case does not matter).
    virtual DWORD Resolve(std::u16string_view name, std::u16string& endpoint) = 0;

    virtual DWORD SetDataAvailable(bool available) = 0;
    // Brings the dial-up connection up as another program would (refused
    // without a path), or hangs it up.
    virtual DWORD SetDataUp(bool up) = 0;
    // The number the packet data entry dials, kPacketDataNumber at first.
    virtual DWORD SetDataNumber(std::u16string_view number) = 0;
    virtual DWORD DataState(DataConnectionState& state) = 0;
    // A Connection Manager request: connection is its number, status its
    // CONNMGR_STATUS_* once settled. Requests settle at once.
    virtual DWORD Connect(bool disabled, DWORD& connection, DWORD& status) = 0;
    virtual DWORD ConnectionStatus(DWORD connection, DWORD& status) = 0;
    virtual DWORD Release(DWORD connection, bool cache) = 0;
    virtual DWORD RasConnections(std::vector<RasConnectionEntry>& connections) = 0;
    // The local phone number of a RAS phone-book entry.
    virtual DWORD RasPhoneNumber(std::u16string_view entryName, std::u16string& number) = 0;
    virtual DWORD RasHangUp(DWORD handle) = 0;
    virtual DWORD Adapters(std::vector<NetworkAdapter>& adapters) = 0;
    virtual DWORD ReleaseAddress(DWORD index) = 0;
    virtual DWORD ReleasedAddresses(std::vector<DWORD>& indexes) = 0;

    // Every radio, listed or not.
    virtual DWORD Radios(std::vector<WirelessRadio>& radios) = 0;
    // What the device has: its presence and state.
    virtual DWORD SetRadio(const WirelessRadio& radio) = 0;
    // A program's change of a listed radio's state, recorded.
    virtual DWORD ChangeRadio(WirelessType type, DWORD state, DWORD saveAction) = 0;
    virtual DWORD RadioChanges(std::vector<RadioChange>& changes) = 0;
    // Loads the driver under the registry key: the Wi-Fi driver, when the
    // device has it unloaded. ERROR_FILE_NOT_FOUND for any other driver.
    virtual DWORD LoadDriver(std::u16string_view key) = 0;
    virtual DWORD SetBluetoothTray(bool shown) = 0;
    virtual DWORD BluetoothTray(bool& shown) = 0;

    // The error the step fails with from now on; ERROR_SUCCESS lets it work.
    virtual DWORD SetFault(NetworkStep step, DWORD result) = 0;
    virtual DWORD Fault(NetworkStep step, DWORD& result) = 0;
};

// The registry key of the device's Wi-Fi driver.
inline constexpr char16_t kWiFiDriverKey[] = u"Drivers\\SSP\\SWLD25SP";
// The RAS entry of the packet data connection and its number.
inline constexpr char16_t kPacketDataEntry[] = u"GPRS";
inline constexpr char16_t kPacketDataNumber[] = u"~GPRS!internet";
// The window class of the Bluetooth tray.
inline constexpr char16_t kBluetoothTrayClass[] = u"WCE_BTTRAY";

// As devicectl names them ("wifi", "phone", "bluetooth"; "establish",
// "ras-enum", ...); null for none.
const char* WirelessTypeName(WirelessType type);
const char* NetworkStepName(NetworkStep step);

} // namespace platform
