// The network service's calls: one call per NetworkService function.
#pragma once

#include "platform/device/NetworkService.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <cstdint>

namespace platform::wire {

// Gives each network call a one-byte number and ties that number to the signature of the
// NetworkService function of the same name. The aliases in network_calls do the tying: they take
// the signature by decltype, so a changed parameter list changes the call's type with it, and a
// renamed or overloaded function stops the build. Structs that travel in calls have a Write and
// Read pair, and the TOLVAR_WIRE_VALUE lines bind each struct to its pair. A new call therefore
// needs a function, a number and an alias, and a codec pair too if it brings a new struct.
enum class NetworkServiceCall : uint8_t {
    // The count starts at 1, so 0 is no call's number. The entries below take the next numbers in
    // turn: Connected is 2, Resolve is 6.
    SetOnline = 1,
    Connected,
    Online,
    SetHost,
    Hosts,
    Resolve,
    SetDataAvailable,
    SetDataUp,
    SetDataNumber,
    DataState,
    Connect,
    ConnectionStatus,
    Release,
    RasConnections,
    RasPhoneNumber,
    RasHangUp,
    Adapters,
    ReleaseAddress,
    ReleasedAddresses,
    Radios,
    SetRadio,
    ChangeRadio,
    RadioChanges,
    LoadDriver,
    SetBluetoothTray,
    BluetoothTray,
    SetFault,
    // Counting on from 1 makes this 28. New calls belong after it: one inserted higher up would
    // shift the numbers below it, and two ends built with different lists would then mean
    // different calls by the same byte.
    Fault,
};

// The two functions of a pair have to agree on the fields and their order, so change them
// together.
void WriteWirelessRadio(WireWriter& writer, const WirelessRadio& radio);
// The bool is how a failed read is reported, so check it before using radio.
bool ReadWirelessRadio(WireReader& reader, WirelessRadio& radio);
void WriteRadioChange(WireWriter& writer, const RadioChange& change);
bool ReadRadioChange(WireReader& reader, RadioChange& change);
void WriteHostEntry(WireWriter& writer, const HostEntry& host);
bool ReadHostEntry(WireReader& reader, HostEntry& host);
void WriteDataConnectionState(WireWriter& writer, const DataConnectionState& state);
bool ReadDataConnectionState(WireReader& reader, DataConnectionState& state);
void WriteRasConnectionEntry(WireWriter& writer, const RasConnectionEntry& connection);
bool ReadRasConnectionEntry(WireReader& reader, RasConnectionEntry& connection);
void WriteNetworkAdapter(WireWriter& writer, const NetworkAdapter& adapter);
bool ReadNetworkAdapter(WireReader& reader, NetworkAdapter& adapter);

} // namespace platform::wire

// These lines stand at global scope, so the struct types are named with their namespace. They
// follow the declarations above because they name those functions. A struct left out here has a
// codec that the call types are not told about.
TOLVAR_WIRE_VALUE(platform::WirelessRadio, WriteWirelessRadio, ReadWirelessRadio)
TOLVAR_WIRE_VALUE(platform::RadioChange, WriteRadioChange, ReadRadioChange)
TOLVAR_WIRE_VALUE(platform::HostEntry, WriteHostEntry, ReadHostEntry)
TOLVAR_WIRE_VALUE(platform::DataConnectionState, WriteDataConnectionState, ReadDataConnectionState)
TOLVAR_WIRE_VALUE(platform::RasConnectionEntry, WriteRasConnectionEntry, ReadRasConnectionEntry)
TOLVAR_WIRE_VALUE(platform::NetworkAdapter, WriteNetworkAdapter, ReadNetworkAdapter)

// One type per call, for Invoke and CallTable.
namespace platform::wire::network_calls {
using SetOnline = StatusCall<NetworkServiceCall::SetOnline, decltype(&NetworkService::SetOnline)>;
using Connected = StatusCall<NetworkServiceCall::Connected, decltype(&NetworkService::Connected)>;
using Online = StatusCall<NetworkServiceCall::Online, decltype(&NetworkService::Online)>;
using SetHost = StatusCall<NetworkServiceCall::SetHost, decltype(&NetworkService::SetHost)>;
using Hosts = StatusCall<NetworkServiceCall::Hosts, decltype(&NetworkService::Hosts)>;
using Resolve = StatusCall<NetworkServiceCall::Resolve, decltype(&NetworkService::Resolve)>;
using SetDataAvailable =
    StatusCall<NetworkServiceCall::SetDataAvailable, decltype(&NetworkService::SetDataAvailable)>;
using SetDataUp = StatusCall<NetworkServiceCall::SetDataUp, decltype(&NetworkService::SetDataUp)>;
using SetDataNumber = StatusCall<NetworkServiceCall::SetDataNumber, decltype(&NetworkService::SetDataNumber)>;
using DataState = StatusCall<NetworkServiceCall::DataState, decltype(&NetworkService::DataState)>;
using Connect = StatusCall<NetworkServiceCall::Connect, decltype(&NetworkService::Connect)>;
using ConnectionStatus =
    StatusCall<NetworkServiceCall::ConnectionStatus, decltype(&NetworkService::ConnectionStatus)>;
using Release = StatusCall<NetworkServiceCall::Release, decltype(&NetworkService::Release)>;
using RasConnections =
    StatusCall<NetworkServiceCall::RasConnections, decltype(&NetworkService::RasConnections)>;
using RasPhoneNumber =
    StatusCall<NetworkServiceCall::RasPhoneNumber, decltype(&NetworkService::RasPhoneNumber)>;
using RasHangUp = StatusCall<NetworkServiceCall::RasHangUp, decltype(&NetworkService::RasHangUp)>;
using Adapters = StatusCall<NetworkServiceCall::Adapters, decltype(&NetworkService::Adapters)>;
using ReleaseAddress =
    StatusCall<NetworkServiceCall::ReleaseAddress, decltype(&NetworkService::ReleaseAddress)>;
using ReleasedAddresses =
    StatusCall<NetworkServiceCall::ReleasedAddresses, decltype(&NetworkService::ReleasedAddresses)>;
using Radios = StatusCall<NetworkServiceCall::Radios, decltype(&NetworkService::Radios)>;
using SetRadio = StatusCall<NetworkServiceCall::SetRadio, decltype(&NetworkService::SetRadio)>;
using ChangeRadio = StatusCall<NetworkServiceCall::ChangeRadio, decltype(&NetworkService::ChangeRadio)>;
using RadioChanges = StatusCall<NetworkServiceCall::RadioChanges, decltype(&NetworkService::RadioChanges)>;
using LoadDriver = StatusCall<NetworkServiceCall::LoadDriver, decltype(&NetworkService::LoadDriver)>;
using SetBluetoothTray =
    StatusCall<NetworkServiceCall::SetBluetoothTray, decltype(&NetworkService::SetBluetoothTray)>;
using BluetoothTray = StatusCall<NetworkServiceCall::BluetoothTray, decltype(&NetworkService::BluetoothTray)>;
using SetFault = StatusCall<NetworkServiceCall::SetFault, decltype(&NetworkService::SetFault)>;
using Fault = StatusCall<NetworkServiceCall::Fault, decltype(&NetworkService::Fault)>;
} // namespace platform::wire::network_calls
