// A process's (or a tool's) side of the device's connections: each call is
// one request to the device service. A channel that fails answers
// RPC_S_SERVER_UNAVAILABLE.
#pragma once

#include "platform/device/NetworkService.h"
#include "platform/device/wire/RequestChannel.h"

#include <memory>

namespace platform {

// Implements NetworkService by asking the device service over a shared channel, so processes using
// the same service see one common network state. Each override returns a DWORD status and puts any
// answer in a reference parameter, which means a caller has to look at the status before using the
// answer. The class adds no lock of its own; its only member is the channel, fixed at
// construction.
class RemoteNetwork : public NetworkService {
public:
    explicit RemoteNetwork(std::shared_ptr<wire::RequestChannel> channel) : channel_(std::move(channel)) {}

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
    // Fills two outputs besides its return value; connection is the number to pass to
    // ConnectionStatus and Release.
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
    // Shared ownership keeps the channel alive as long as this object, and const rules out
    // replacing it, so methods can read the pointer without a lock.
    const std::shared_ptr<wire::RequestChannel> channel_;
};

} // namespace platform
