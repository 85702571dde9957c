/*
 * Dispatches network requests by call table to one LocalNetwork shared by all callers. Connect and
 * Release take a detour through this class, which notes each successful request as a pair of
 * process and connection in requests_. ProcessLeft releases whatever pairs a process still has.
 * The mutex guards only that set and is not held during calls into the network.
 */
#include "platform/device/service/NetworkServer.h"

#include "platform/base/errors.h"
#include "platform/device/wire/NetworkWire.h"

namespace platform {

NetworkServer::NetworkServer(WindowTable& windows) : network_(windows)
{
    namespace calls = wire::network_calls;
    calls_.On<calls::SetOnline>(&network_, &LocalNetwork::SetOnline);
    calls_.On<calls::Connected>(&network_, &LocalNetwork::Connected);
    calls_.On<calls::Online>(&network_, &LocalNetwork::Online);
    calls_.On<calls::SetHost>(&network_, &LocalNetwork::SetHost);
    calls_.On<calls::Hosts>(&network_, &LocalNetwork::Hosts);
    calls_.On<calls::Resolve>(&network_, &LocalNetwork::Resolve);
    calls_.On<calls::SetDataAvailable>(&network_, &LocalNetwork::SetDataAvailable);
    calls_.On<calls::SetDataUp>(&network_, &LocalNetwork::SetDataUp);
    calls_.On<calls::SetDataNumber>(&network_, &LocalNetwork::SetDataNumber);
    calls_.On<calls::DataState>(&network_, &LocalNetwork::DataState);
    // Connect and Release are bound to this object because they keep requests_ in step; bound
    // straight to the network, a process's requests would outlast it.
    calls_.On<calls::Connect>(this, &NetworkServer::Connect);
    calls_.On<calls::ConnectionStatus>(&network_, &LocalNetwork::ConnectionStatus);
    calls_.On<calls::Release>(this, &NetworkServer::Release);
    calls_.On<calls::RasConnections>(&network_, &LocalNetwork::RasConnections);
    calls_.On<calls::RasPhoneNumber>(&network_, &LocalNetwork::RasPhoneNumber);
    calls_.On<calls::RasHangUp>(&network_, &LocalNetwork::RasHangUp);
    calls_.On<calls::Adapters>(&network_, &LocalNetwork::Adapters);
    calls_.On<calls::ReleaseAddress>(&network_, &LocalNetwork::ReleaseAddress);
    calls_.On<calls::ReleasedAddresses>(&network_, &LocalNetwork::ReleasedAddresses);
    calls_.On<calls::Radios>(&network_, &LocalNetwork::Radios);
    calls_.On<calls::SetRadio>(&network_, &LocalNetwork::SetRadio);
    calls_.On<calls::ChangeRadio>(&network_, &LocalNetwork::ChangeRadio);
    calls_.On<calls::RadioChanges>(&network_, &LocalNetwork::RadioChanges);
    calls_.On<calls::LoadDriver>(&network_, &LocalNetwork::LoadDriver);
    calls_.On<calls::SetBluetoothTray>(&network_, &LocalNetwork::SetBluetoothTray);
    calls_.On<calls::BluetoothTray>(&network_, &LocalNetwork::BluetoothTray);
    calls_.On<calls::SetFault>(&network_, &LocalNetwork::SetFault);
    calls_.On<calls::Fault>(&network_, &LocalNetwork::Fault);
}

std::vector<uint8_t> NetworkServer::Answer(DWORD caller, wire::WireReader& request)
{
    return calls_.Answer(caller, request);
}

DWORD NetworkServer::Connect(DWORD caller, bool disabled, DWORD& connection, DWORD& status)
{
    const DWORD result = network_.Connect(disabled, connection, status);
    // Only a successful request is recorded, as a failed one leaves nothing to release. Caller 0
    // is not a linked process and never leaves, so its connections are not recorded and last until
    // released explicitly.
    if (result == ERROR_SUCCESS && caller != 0) {
        std::lock_guard guard(mutex_);
        requests_.emplace(caller, connection);
    }
    return result;
}

DWORD NetworkServer::Release(DWORD caller, DWORD connection, bool cache)
{
    {
        std::lock_guard guard(mutex_);
        // Forgotten here so that ProcessLeft does not release the connection a second time.
        // Erasing a pair that is not in the set does nothing, as for a request of caller 0, and
        // the network is asked in either case.
        requests_.erase({caller, connection});
    }
    return network_.Release(connection, cache);
}

void NetworkServer::ProcessLeft(DWORD processId)
{
    std::vector<DWORD> ended;
    {
        std::lock_guard guard(mutex_);
        // The set is ordered by process and then connection, so the walk starts at the process's
        // lowest connection and ends at the next process: from {3,7}, {4,2}, {4,8} and {9,1},
        // process 4 yields 2 and 8. Taking the iterator that erase returns keeps the loop valid.
        for (auto it = requests_.lower_bound({processId, 0});
             it != requests_.end() && it->first == processId;) {
            ended.push_back(it->second);
            it = requests_.erase(it);
        }
    }
    // Released after the lock is dropped, from the copied numbers, so other processes can connect
    // and release meanwhile. Results are ignored, as the process that could be told is gone.
    for (const DWORD connection : ended)
        network_.Release(connection, false);
}

} // namespace platform
