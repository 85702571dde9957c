/*
 * Keeps a simulated device's network state in memory: the host table, one packet data connection,
 * the radios, the Bluetooth tray window and the faults set for steps. The service calls take
 * mutex_ themselves, while FaultOf, BringUp, HangUp and Radio expect it held and must not lock it
 * again. Connection requests share the single data connection: Connect brings it up and adds a
 * holder, and the last holder's Release hangs it up unless it was cached. Losing the path,
 * SetDataUp(false) or RasHangUp ends it at once for all holders. Radio presence and state in turn
 * decide whether the Wi-Fi adapter is listed.
 */
#include "platform/device/local/LocalNetwork.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/cellcore/connmgr.h"
#include "platform/windows/WindowTable.h"

namespace platform {

namespace {

constexpr DWORD kPacketDataAdapter = 1;
constexpr DWORD kWiFiAdapter = 2;
constexpr DWORD kMostRadioState = 2;
// What a peer may make the device keep.
constexpr size_t kMostHostName = 253;
constexpr size_t kMostEndpoint = 64;
constexpr size_t kMostHosts = 256;
constexpr size_t kMostNumber = 128;
constexpr size_t kMostRecords = 64;

// Keeps the latest kMostRecords entries in order, dropping the oldest to make room: the 65th
// record pushes out the first. The equality test is enough because both record lists grow through
// here alone.
template <typename T> void Record(std::vector<T>& records, T record)
{
    if (records.size() == kMostRecords)
        records.erase(records.begin());
    records.push_back(std::move(record));
}

// Host names are ASCII; the table does not tell cases apart.
std::u16string HostKey(std::u16string_view name)
{
    std::u16string key(name);
    for (char16_t& c : key) {
        // Just A to Z are folded, so "Example" and "EXAMPLE" share the key "example", while
        // characters outside that range must match exactly.
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    }
    return key;
}

} // namespace

// A step missing from the map has no fault. SetFault erases on ERROR_SUCCESS, so what is stored is
// a failure code.
DWORD LocalNetwork::FaultOf(NetworkStep step) const
{
    const auto found = faults_.find(step);
    return found == faults_.end() ? ERROR_SUCCESS : found->second;
}

// Joining a connection that is already up must leave its handle alone, or a caller holding it
// could no longer hang up. A fresh connection takes the next handle: 0x100 first, then 0x104.
void LocalNetwork::BringUp()
{
    if (dataUp_)
        return;
    dataUp_ = true;
    rasHandle_ = nextRasHandle_;
    nextRasHandle_ += 4;
}

// Connected requests turn disconnected but stay in requests_, so their numbers still answer
// ConnectionStatus until released. Clearing cached_ lets the next connection end with its last
// holder again.
void LocalNetwork::HangUp()
{
    dataUp_ = false;
    cached_ = false;
    rasHandle_ = 0;
    for (auto& [number, request] : requests_) {
        if (!request.disabled && request.status == CONNMGR_STATUS_CONNECTED)
            request.status = CONNMGR_STATUS_DISCONNECTED;
    }
}

// The pointer leads into radios_, so use it only under the lock. The types in the array never
// change, since SetRadio replaces an entry with one of the same type; a lookup of WiFi therefore
// cannot return null.
WirelessRadio* LocalNetwork::Radio(WirelessType type)
{
    for (WirelessRadio& radio : radios_) {
        if (radio.type == type)
            return &radio;
    }
    return nullptr;
}

DWORD LocalNetwork::SetOnline(bool online)
{
    std::lock_guard guard(mutex_);
    online_ = online;
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::Connected(bool& connected)
{
    std::lock_guard guard(mutex_);
    connected = online_ || dataUp_;
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::Online(bool& online)
{
    std::lock_guard guard(mutex_);
    online = online_;
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::SetHost(std::u16string_view name, std::u16string_view endpoint)
{
    if (name.empty() || name.size() > kMostHostName || endpoint.size() > kMostEndpoint)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(mutex_);
    // The limit applies to new names only: with 256 hosts held, a known one can still be changed
    // or removed.
    if (!endpoint.empty() && hosts_.size() == kMostHosts && !hosts_.contains(HostKey(name)))
        return ERROR_NOT_ENOUGH_MEMORY;
    // An empty endpoint removes the host, and removing an unknown one succeeds too. The key is
    // folded, but the entry keeps the spelling given last.
    if (endpoint.empty())
        hosts_.erase(HostKey(name));
    else
        hosts_[HostKey(name)] = HostEntry{.name = std::u16string(name), .endpoint = std::u16string(endpoint)};
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::Hosts(std::vector<HostEntry>& hosts)
{
    std::lock_guard guard(mutex_);
    hosts.clear();
    for (const auto& [key, entry] : hosts_)
        hosts.push_back(entry);
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::Resolve(std::u16string_view name, std::u16string& endpoint)
{
    std::lock_guard guard(mutex_);
    const auto found = hosts_.find(HostKey(name));
    if (found == hosts_.end())
        return ERROR_NOT_FOUND;
    endpoint = found->second.endpoint;
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::SetDataAvailable(bool available)
{
    std::lock_guard guard(mutex_);
    dataAvailable_ = available;
    // Losing the path drops the connection over it.
    if (!available && dataUp_)
        HangUp();
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::SetDataUp(bool up)
{
    std::lock_guard guard(mutex_);
    if (!up) {
        if (dataUp_)
            HangUp();
        return ERROR_SUCCESS;
    }
    // Together with the hang-up in SetDataAvailable, this keeps the rule that a connection which
    // is up has an available path.
    if (!dataAvailable_)
        return ERROR_NETWORK_UNREACHABLE;
    BringUp();
    // Brought up by someone else, it stays up until hung up.
    cached_ = true;
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::SetDataNumber(std::u16string_view number)
{
    if (number.size() > kMostNumber)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(mutex_);
    dataNumber_ = number;
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::DataState(DataConnectionState& state)
{
    std::lock_guard guard(mutex_);
    state = DataConnectionState{
        .available = dataAvailable_, .up = dataUp_, .cached = cached_, .number = dataNumber_};
    for (const auto& [number, request] : requests_) {
        if (!request.disabled && request.status == CONNMGR_STATUS_CONNECTED)
            ++state.holders;
    }
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::Connect(bool disabled, DWORD& connection, DWORD& status)
{
    std::lock_guard guard(mutex_);
    // A missing path is tested before the disabled flag, so a disabled request without a path
    // reports CONNMGR_STATUS_NOPATHTODESTINATION. In all three cases the caller gets a number to
    // release; the outcome is in status, not in the return value.
    const bool path = dataAvailable_ || dataUp_;
    Request request{.disabled = disabled};
    if (!path)
        request.status = CONNMGR_STATUS_NOPATHTODESTINATION;
    else if (disabled)
        request.status = CONNMGR_STATUS_CONNECTIONDISABLED;
    else {
        BringUp();
        request.status = CONNMGR_STATUS_CONNECTED;
    }
    connection = nextRequest_++;
    status = request.status;
    requests_.emplace(connection, request);
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::ConnectionStatus(DWORD connection, DWORD& status)
{
    std::lock_guard guard(mutex_);
    const auto found = requests_.find(connection);
    if (found == requests_.end())
        return ERROR_INVALID_HANDLE;
    status = found->second.status;
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::Release(DWORD connection, bool cache)
{
    std::lock_guard guard(mutex_);
    const auto found = requests_.find(connection);
    if (found == requests_.end())
        return ERROR_INVALID_HANDLE;
    // Read before the erase, which invalidates found. A request that was disabled, had no path or
    // was already hung up held nothing, so its release leaves the connection as it is.
    const bool held = !found->second.disabled && found->second.status == CONNMGR_STATUS_CONNECTED;
    requests_.erase(found);
    if (!held)
        return ERROR_SUCCESS;
    // The flag lasts until HangUp. If A is released with cache and then B without, the connection
    // stays up after B.
    if (cache)
        cached_ = true;
    // Another connected request still needs the connection.
    for (const auto& [number, request] : requests_) {
        if (!request.disabled && request.status == CONNMGR_STATUS_CONNECTED)
            return ERROR_SUCCESS;
    }
    if (!cached_)
        HangUp();
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::RasConnections(std::vector<RasConnectionEntry>& connections)
{
    std::lock_guard guard(mutex_);
    connections.clear();
    if (dataUp_)
        connections.push_back({.handle = rasHandle_, .entryName = kPacketDataEntry});
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::RasPhoneNumber(std::u16string_view entryName, std::u16string& number)
{
    std::lock_guard guard(mutex_);
    // The number is given whether or not the connection is up.
    if (CompareNoCase(entryName, kPacketDataEntry) != 0)
        return ERROR_NOT_FOUND;
    number = dataNumber_;
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::RasHangUp(DWORD handle)
{
    std::lock_guard guard(mutex_);
    // While the connection is down rasHandle_ is 0, so the dataUp_ test is what rejects a handle
    // of 0. A handle from an earlier connection fails the comparison.
    if (!dataUp_ || handle != rasHandle_)
        return ERROR_INVALID_HANDLE;
    HangUp();
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::Adapters(std::vector<NetworkAdapter>& adapters)
{
    std::lock_guard guard(mutex_);
    adapters.clear();
    if (dataUp_)
        adapters.push_back({.index = kPacketDataAdapter, .name = u"CELLULAR1"});
    // Wi-Fi counts as an adapter once its driver is listed and its state is not 0.
    if (const WirelessRadio* wifi = Radio(WirelessType::WiFi);
        wifi->presence == RadioPresence::Listed && wifi->state != 0)
        adapters.push_back({.index = kWiFiAdapter, .name = u"WLAN1"});
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::ReleaseAddress(DWORD index)
{
    std::lock_guard guard(mutex_);
    // The index is recorded without being checked against the adapters, and their state does not
    // change.
    Record(released_, index);
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::ReleasedAddresses(std::vector<DWORD>& indexes)
{
    std::lock_guard guard(mutex_);
    indexes = released_;
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::Radios(std::vector<WirelessRadio>& radios)
{
    std::lock_guard guard(mutex_);
    radios.assign(radios_.begin(), radios_.end());
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::SetRadio(const WirelessRadio& radio)
{
    // Unloaded is accepted for Wi-Fi alone, the one radio LoadDriver can bring to Listed.
    if (radio.state > kMostRadioState || radio.presence > RadioPresence::Listed ||
        (radio.presence == RadioPresence::Unloaded && radio.type != WirelessType::WiFi))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(mutex_);
    WirelessRadio* held = Radio(radio.type);
    if (!held)
        return ERROR_INVALID_PARAMETER;
    *held = radio;
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::ChangeRadio(WirelessType type, DWORD state, DWORD saveAction)
{
    if (state > kMostRadioState)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(mutex_);
    WirelessRadio* radio = Radio(type);
    if (!radio || radio->presence != RadioPresence::Listed)
        return ERROR_NOT_FOUND;
    radio->state = state;
    // Recorded even when the state stays the same. SetRadio leaves no such record, so the list
    // holds just the changes made through this call.
    Record(changes_, RadioChange{.type = type, .state = state, .saveAction = saveAction});
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::RadioChanges(std::vector<RadioChange>& changes)
{
    std::lock_guard guard(mutex_);
    changes = changes_;
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::LoadDriver(std::u16string_view key)
{
    if (CompareNoCase(key, kWiFiDriverKey) != 0)
        return ERROR_FILE_NOT_FOUND;
    std::lock_guard guard(mutex_);
    WirelessRadio* wifi = Radio(WirelessType::WiFi);
    // An absent radio answers like an unknown driver key. An unloaded one becomes listed with its
    // stored state, so if that is not 0 its adapter appears at once.
    if (wifi->presence == RadioPresence::Absent)
        return ERROR_FILE_NOT_FOUND;
    if (wifi->presence == RadioPresence::Listed)
        return ERROR_ALREADY_EXISTS;
    wifi->presence = RadioPresence::Listed;
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::SetBluetoothTray(bool shown)
{
    std::lock_guard guard(mutex_);
    // tray_ is both the window's handle and the mark that it was added, so repeating a setting
    // neither adds a second window nor removes one twice.
    if (shown && !tray_) {
        WindowRecord tray;
        tray.className = kBluetoothTrayClass;
        tray_ = windows_.Add(std::move(tray));
    } else if (!shown && tray_) {
        windows_.RemoveTree(tray_);
        tray_ = 0;
    }
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::BluetoothTray(bool& shown)
{
    std::lock_guard guard(mutex_);
    // The table is asked as well, so a window that has gone from it is not reported as shown.
    shown = tray_ != 0 && windows_.Exists(tray_);
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::SetFault(NetworkStep step, DWORD result)
{
    if (step < NetworkStep::ApiReady || step > kLastNetworkStep)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(mutex_);
    // Setting ERROR_SUCCESS clears the step's fault.
    if (result == ERROR_SUCCESS)
        faults_.erase(step);
    else
        faults_[step] = result;
    return ERROR_SUCCESS;
}

DWORD LocalNetwork::Fault(NetworkStep step, DWORD& result)
{
    std::lock_guard guard(mutex_);
    result = FaultOf(step);
    return ERROR_SUCCESS;
}

} // namespace platform
