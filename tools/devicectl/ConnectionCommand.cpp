// radio [wifi|bluetooth on|off|discoverable|absent|unloaded] | data
// [available|unavailable|up|down|number NUMBER] | net [online|offline|host
// NAME [ADDRESS:PORT]] | bttray [on|off]: shows or changes the device's
// radios, its packet data connection, its connectivity and host table, and
// the Bluetooth tray window. Each form without a change prints what the
// device says; the radios' list ends with the phone radio's equipment state
// and whether the device is registered with the network.
#include "DeviceTool.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/NetworkService.h"
#include "platform/device/remote/RemoteNetwork.h"
#include "platform/device/remote/RemoteTelephony.h"

#include <cstdio>
#include <optional>

namespace {

using platform::RadioPresence;
using platform::WirelessRadio;
using platform::WirelessType;

constexpr const char* kStateNames[] = {"off", "on", "discoverable"};

int Done(DWORD status)
{
    if (status == ERROR_SUCCESS)
        return 0;
    std::fprintf(stderr, "devicectl: the device refused (error %u)\n", unsigned(status));
    return 1;
}

std::optional<WirelessType> TypeNamed(const std::string& name)
{
    for (auto type = uint8_t(WirelessType::WiFi); type <= uint8_t(platform::kLastWirelessType); ++type) {
        if (name == platform::WirelessTypeName(WirelessType(type)))
            return WirelessType(type);
    }
    return std::nullopt;
}

std::optional<WirelessRadio> RadioNamed(WirelessType type, const std::string& word)
{
    if (word == "absent")
        return WirelessRadio{.type = type, .presence = RadioPresence::Absent};
    if (word == "unloaded" && type == WirelessType::WiFi)
        return WirelessRadio{.type = type, .presence = RadioPresence::Unloaded};
    for (DWORD state = 0; state < std::size(kStateNames); ++state) {
        if (word == kStateNames[state])
            return WirelessRadio{.type = type, .presence = RadioPresence::Listed, .state = state};
    }
    return std::nullopt;
}

int Radio(DeviceTool& tool, platform::RemoteNetwork& network, const Arguments& arguments)
{
    if (arguments.empty()) {
        std::vector<WirelessRadio> radios;
        if (const DWORD status = network.Radios(radios); status != ERROR_SUCCESS)
            return Done(status);
        platform::NetworkState phone;
        if (const DWORD status = platform::RemoteTelephony(tool.channel).State(phone);
            status != ERROR_SUCCESS)
            return Done(status);
        for (const WirelessRadio& radio : radios) {
            const char* shown = radio.presence == RadioPresence::Absent     ? "absent"
                                : radio.presence == RadioPresence::Unloaded ? "unloaded"
                                : radio.state < std::size(kStateNames)      ? kStateNames[radio.state]
                                                                            : "?";
            std::printf("%s %s\n", platform::WirelessTypeName(radio.type), shown);
        }
        std::printf("equipment %u\nregistration %s\n", unsigned(phone.equipmentState),
                    phone.registered ? "registered" : "unregistered");
        return 0;
    }
    if (arguments.size() != 2)
        return 2;
    const auto type = TypeNamed(arguments[0]);
    if (!type || *type == WirelessType::Phone)
        return 2;
    const auto radio = RadioNamed(*type, arguments[1]);
    if (!radio)
        return 2;
    return Done(network.SetRadio(*radio));
}

int Data(platform::RemoteNetwork& network, const Arguments& arguments)
{
    if (arguments.empty()) {
        platform::DataConnectionState state;
        if (const DWORD status = network.DataState(state); status != ERROR_SUCCESS)
            return Done(status);
        std::printf("%s %s%s holders %u number %s\n", state.available ? "available" : "unavailable",
                    state.up ? "up" : "down", state.cached ? " cached" : "", unsigned(state.holders),
                    platform::ToUtf8(state.number).c_str());
        return 0;
    }
    if (arguments.size() == 2 && arguments[0] == "number")
        return Done(network.SetDataNumber(platform::ToUtf16(arguments[1])));
    if (arguments.size() != 1)
        return 2;
    if (arguments[0] == "available" || arguments[0] == "unavailable")
        return Done(network.SetDataAvailable(arguments[0] == "available"));
    if (arguments[0] == "up" || arguments[0] == "down")
        return Done(network.SetDataUp(arguments[0] == "up"));
    return 2;
}

int Net(platform::RemoteNetwork& network, const Arguments& arguments)
{
    if (arguments.empty()) {
        bool online = false;
        std::vector<platform::HostEntry> hosts;
        if (const DWORD status = network.Online(online); status != ERROR_SUCCESS)
            return Done(status);
        if (const DWORD status = network.Hosts(hosts); status != ERROR_SUCCESS)
            return Done(status);
        std::printf("%s\n", online ? "online" : "offline");
        for (const platform::HostEntry& host : hosts)
            std::printf("host %s %s\n", platform::ToUtf8(host.name).c_str(),
                        platform::ToUtf8(host.endpoint).c_str());
        return 0;
    }
    if (arguments.size() == 1 && (arguments[0] == "online" || arguments[0] == "offline"))
        return Done(network.SetOnline(arguments[0] == "online"));
    if ((arguments.size() == 2 || arguments.size() == 3) && arguments[0] == "host") {
        const std::u16string endpoint = arguments.size() == 3 ? platform::ToUtf16(arguments[2]) : u"";
        if (arguments.size() == 3 && endpoint.find(u':') == std::u16string::npos)
            return 2;
        return Done(network.SetHost(platform::ToUtf16(arguments[1]), endpoint));
    }
    return 2;
}

int BluetoothTray(platform::RemoteNetwork& network, const Arguments& arguments)
{
    if (arguments.empty()) {
        bool shown = false;
        if (const DWORD status = network.BluetoothTray(shown); status != ERROR_SUCCESS)
            return Done(status);
        std::printf("%s\n", shown ? "on" : "off");
        return 0;
    }
    if (arguments.size() == 1 && (arguments[0] == "on" || arguments[0] == "off"))
        return Done(network.SetBluetoothTray(arguments[0] == "on"));
    return 2;
}

} // namespace

int ConnectionCommand(DeviceTool& tool, const std::string& command, const Arguments& arguments)
{
    platform::RemoteNetwork network(tool.channel);
    if (command == "radio")
        return Radio(tool, network, arguments);
    if (command == "data")
        return Data(network, arguments);
    if (command == "net")
        return Net(network, arguments);
    if (command == "bttray")
        return BluetoothTray(network, arguments);
    return 2;
}
