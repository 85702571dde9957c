// The device's connections inside one process (a unit test's device, or the
// device service's), under one lock. The Bluetooth tray is a hidden top-level
// window of no process in the window table, there while its setting is on.
#pragma once

#include "platform/device/NetworkService.h"

#include <array>
#include <map>
#include <mutex>

namespace platform {

class WindowTable;

class LocalNetwork : public NetworkService {
public:
    explicit LocalNetwork(WindowTable& windows) : windows_(windows) {}

    DWORD SetOnline(bool online) override;
    DWORD Connected(bool& connected) override;
    DWORD Online(bool& online) override;
    DWORD SetHost(std::u16string_view name, std::u16string_view endpoint) override;
    DWORD Hosts(std::vector<HostEntry>& hosts) override;
    DWORD Resolve(std::u16string_view name, std::u16string& endpoint) override;
    DWORD SetDataAvailable(bool available) override;
    DWORD SetDataUp(bool up) override;
    DWORD SetDataNumber(std::u16string_view number) override;
    DWORD DataState(DataConnectionState& state) override;
    DWORD Connect(bool disabled, DWORD& connection, DWORD& status) override;
    DWORD ConnectionStatus(DWORD connection, DWORD& status) override;
    DWORD Release(DWORD connection, bool cache) override;
    DWORD RasConnections(std::vector<RasConnectionEntry>& connections) override;
    DWORD RasPhoneNumber(std::u16string_view entryName, std::u16string& number) override;
    DWORD RasHangUp(DWORD handle) override;
    DWORD Adapters(std::vector<NetworkAdapter>& adapters) override;
    DWORD ReleaseAddress(DWORD index) override;
    DWORD ReleasedAddresses(std::vector<DWORD>& indexes) override;
    DWORD Radios(std::vector<WirelessRadio>& radios) override;
    DWORD SetRadio(const WirelessRadio& radio) override;
    DWORD ChangeRadio(WirelessType type, DWORD state, DWORD saveAction) override;
    DWORD RadioChanges(std::vector<RadioChange>& changes) override;
    DWORD LoadDriver(std::u16string_view key) override;
    DWORD SetBluetoothTray(bool shown) override;
    DWORD BluetoothTray(bool& shown) override;
    DWORD SetFault(NetworkStep step, DWORD result) override;
    DWORD Fault(NetworkStep step, DWORD& result) override;

private:
    struct Request {
        bool disabled = false;
        DWORD status = 0;
    };

    // With the lock held.
    DWORD FaultOf(NetworkStep step) const;
    void BringUp();
    void HangUp();
    WirelessRadio* Radio(WirelessType type);

    WindowTable& windows_;
    mutable std::mutex mutex_;
    bool online_ = true;
    // Folded to lower case.
    std::map<std::u16string, HostEntry> hosts_;
    bool dataAvailable_ = true;
    bool dataUp_ = false;
    bool cached_ = false;
    std::u16string dataNumber_ = kPacketDataNumber;
    // The RAS handle of the dial-up connection while it is up; each new one
    // gets a new handle.
    DWORD rasHandle_ = 0;
    DWORD nextRasHandle_ = 0x100;
    std::map<DWORD, Request> requests_;
    DWORD nextRequest_ = 1;
    std::vector<DWORD> released_;
    std::array<WirelessRadio, 3> radios_{{
        {.type = WirelessType::WiFi, .presence = RadioPresence::Listed, .state = 0},
        {.type = WirelessType::Phone, .presence = RadioPresence::Listed, .state = 1},
        {.type = WirelessType::Bluetooth, .presence = RadioPresence::Listed, .state = 0},
    }};
    std::vector<RadioChange> changes_;
    HWND tray_ = 0;
    std::map<NetworkStep, DWORD> faults_;
};

} // namespace platform
