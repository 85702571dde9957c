/*
 * Forwards network calls to the device service: connectivity, the host table, the data connection,
 * dial-up entries, adapters and radios. Every method is a single Invoke whose return value is the
 * request's status, with answers going into reference parameters. Nothing is cached, so two calls
 * in a row may see different states if another process makes a change between them.
 */
#include "platform/device/remote/RemoteNetwork.h"

#include "platform/device/wire/NetworkWire.h"

namespace platform {

namespace network_calls = wire::network_calls;

DWORD RemoteNetwork::SetOnline(bool online)
{
    return wire::Invoke<network_calls::SetOnline>(channel_.get(), online);
}

// The answer comes through the reference so that a failed request is not mistaken for an answer of
// false; check the status before reading it.
DWORD RemoteNetwork::Connected(bool& connected)
{
    return wire::Invoke<network_calls::Connected>(channel_.get(), connected);
}

DWORD RemoteNetwork::Online(bool& online)
{
    return wire::Invoke<network_calls::Online>(channel_.get(), online);
}

// Both arguments are string views, so exchanging them would compile; their order must be the one
// the wire call declares.
DWORD RemoteNetwork::SetHost(std::u16string_view name, std::u16string_view endpoint)
{
    return wire::Invoke<network_calls::SetHost>(channel_.get(), name, endpoint);
}

DWORD RemoteNetwork::Hosts(std::vector<HostEntry>& hosts)
{
    return wire::Invoke<network_calls::Hosts>(channel_.get(), hosts);
}

DWORD RemoteNetwork::Resolve(std::u16string_view name, std::u16string& endpoint)
{
    return wire::Invoke<network_calls::Resolve>(channel_.get(), name, endpoint);
}

DWORD RemoteNetwork::SetDataAvailable(bool available)
{
    return wire::Invoke<network_calls::SetDataAvailable>(channel_.get(), available);
}

DWORD RemoteNetwork::SetDataUp(bool up)
{
    return wire::Invoke<network_calls::SetDataUp>(channel_.get(), up);
}

DWORD RemoteNetwork::SetDataNumber(std::u16string_view number)
{
    return wire::Invoke<network_calls::SetDataNumber>(channel_.get(), number);
}

DWORD RemoteNetwork::DataState(DataConnectionState& state)
{
    return wire::Invoke<network_calls::DataState>(channel_.get(), state);
}

// Two statuses: the returned one covers the request, the other comes with the connection.
// connection and status are both DWORD references, so a swap here would go unnoticed by the
// compiler.
DWORD RemoteNetwork::Connect(bool disabled, DWORD& connection, DWORD& status)
{
    return wire::Invoke<network_calls::Connect>(channel_.get(), disabled, connection, status);
}

DWORD RemoteNetwork::ConnectionStatus(DWORD connection, DWORD& status)
{
    return wire::Invoke<network_calls::ConnectionStatus>(channel_.get(), connection, status);
}

// Takes the number Connect hands out, as ConnectionStatus does.
DWORD RemoteNetwork::Release(DWORD connection, bool cache)
{
    return wire::Invoke<network_calls::Release>(channel_.get(), connection, cache);
}

DWORD RemoteNetwork::RasConnections(std::vector<RasConnectionEntry>& connections)
{
    return wire::Invoke<network_calls::RasConnections>(channel_.get(), connections);
}

DWORD RemoteNetwork::RasPhoneNumber(std::u16string_view entryName, std::u16string& number)
{
    return wire::Invoke<network_calls::RasPhoneNumber>(channel_.get(), entryName, number);
}

DWORD RemoteNetwork::RasHangUp(DWORD handle)
{
    return wire::Invoke<network_calls::RasHangUp>(channel_.get(), handle);
}

DWORD RemoteNetwork::Adapters(std::vector<NetworkAdapter>& adapters)
{
    return wire::Invoke<network_calls::Adapters>(channel_.get(), adapters);
}

DWORD RemoteNetwork::ReleaseAddress(DWORD index)
{
    return wire::Invoke<network_calls::ReleaseAddress>(channel_.get(), index);
}

DWORD RemoteNetwork::ReleasedAddresses(std::vector<DWORD>& indexes)
{
    return wire::Invoke<network_calls::ReleasedAddresses>(channel_.get(), indexes);
}

DWORD RemoteNetwork::Radios(std::vector<WirelessRadio>& radios)
{
    return wire::Invoke<network_calls::Radios>(channel_.get(), radios);
}

DWORD RemoteNetwork::SetRadio(const WirelessRadio& radio)
{
    return wire::Invoke<network_calls::SetRadio>(channel_.get(), radio);
}

// Sends only a type and two values, where SetRadio sends a whole WirelessRadio. state and
// saveAction are both DWORD, so their order matters.
DWORD RemoteNetwork::ChangeRadio(WirelessType type, DWORD state, DWORD saveAction)
{
    return wire::Invoke<network_calls::ChangeRadio>(channel_.get(), type, state, saveAction);
}

DWORD RemoteNetwork::RadioChanges(std::vector<RadioChange>& changes)
{
    return wire::Invoke<network_calls::RadioChanges>(channel_.get(), changes);
}

DWORD RemoteNetwork::LoadDriver(std::u16string_view key)
{
    return wire::Invoke<network_calls::LoadDriver>(channel_.get(), key);
}

DWORD RemoteNetwork::SetBluetoothTray(bool shown)
{
    return wire::Invoke<network_calls::SetBluetoothTray>(channel_.get(), shown);
}

DWORD RemoteNetwork::BluetoothTray(bool& shown)
{
    return wire::Invoke<network_calls::BluetoothTray>(channel_.get(), shown);
}

DWORD RemoteNetwork::SetFault(NetworkStep step, DWORD result)
{
    return wire::Invoke<network_calls::SetFault>(channel_.get(), step, result);
}

// result carries what the service answers for step, the return value how this request went, so an
// error code in result does not mean that this call failed.
DWORD RemoteNetwork::Fault(NetworkStep step, DWORD& result)
{
    return wire::Invoke<network_calls::Fault>(channel_.get(), step, result);
}

} // namespace platform
