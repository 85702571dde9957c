// devicectl --root FOLDER COMMAND ...: drives and inspects a running device.
//   reg dump [ROOT\KEY]            lists keys and values below a key (default: all roots)
//   reg set ROOT\KEY NAME sz TEXT  writes a text value
//   reg set ROOT\KEY NAME dword N  writes a number
//   stop                           ends the device service
// ROOT is HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE or HKEY_CLASSES_ROOT.
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceServer.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/FrameSocket.h"
#include "platform/registry/registry.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Root {
    const char* name;
    HKEY key;
};
constexpr Root kRoots[] = {
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
};

// Splits "ROOT\path" into the root's key and the path below it.
bool SplitKeyPath(const std::string& text, HKEY& root, std::u16string& path)
{
    const std::string first = text.substr(0, text.find('\\'));
    for (const Root& candidate : kRoots) {
        if (first == candidate.name) {
            root = candidate.key;
            path = first.size() < text.size() ? platform::ToUtf16(text.substr(first.size() + 1)) : u"";
            return true;
        }
    }
    return false;
}

std::string ValueText(DWORD type, const std::vector<BYTE>& data)
{
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && data.size() >= 2) {
        std::u16string text(data.size() / 2, u'\0');
        std::memcpy(text.data(), data.data(), text.size() * 2);
        return "sz:" + platform::ToUtf8(text.substr(0, text.find(u'\0')));
    }
    if (type == REG_DWORD && data.size() == 4) {
        DWORD value;
        std::memcpy(&value, data.data(), 4);
        return "dword:" + std::to_string(value);
    }
    std::string hex = "hex(" + std::to_string(type) + "):";
    char byte[4];
    for (BYTE b : data) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        hex += byte;
    }
    return hex;
}

void Dump(HKEY key, const std::string& name)
{
    std::printf("[%s]\n", name.c_str());
    for (DWORD index = 0;; ++index) {
        WCHAR valueName[256];
        DWORD nameSize = 256, type = 0, size = 0;
        if (RegEnumValueW(key, index, valueName, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        std::vector<BYTE> data(size);
        nameSize = 256;
        RegEnumValueW(key, index, valueName, &nameSize, nullptr, &type, data.data(), &size);
        std::printf("\"%s\"=%s\n", platform::ToUtf8(valueName).c_str(), ValueText(type, data).c_str());
    }
    for (DWORD index = 0;; ++index) {
        WCHAR subkeyName[256];
        DWORD nameSize = 256;
        if (RegEnumKeyExW(key, index, subkeyName, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        HKEY subkey = 0;
        if (RegOpenKeyExW(key, subkeyName, 0, 0, &subkey) == ERROR_SUCCESS) {
            Dump(subkey, name + "\\" + platform::ToUtf8(subkeyName));
            RegCloseKey(subkey);
        }
    }
}

int DumpRegistry(const std::vector<std::string>& arguments)
{
    if (arguments.empty()) {
        for (const Root& root : kRoots)
            Dump(root.key, root.name);
        return 0;
    }
    HKEY root = 0;
    std::u16string path;
    HKEY key = 0;
    if (!SplitKeyPath(arguments[0], root, path) ||
        RegOpenKeyExW(root, path.c_str(), 0, 0, &key) != ERROR_SUCCESS) {
        std::fprintf(stderr, "devicectl: no key %s\n", arguments[0].c_str());
        return 1;
    }
    Dump(key, arguments[0]);
    RegCloseKey(key);
    return 0;
}

int SetValue(const std::vector<std::string>& arguments)
{
    HKEY root = 0;
    std::u16string path;
    if (arguments.size() != 4 || !SplitKeyPath(arguments[0], root, path))
        return 2;
    HKEY key = 0;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return 1;
    const std::u16string name = platform::ToUtf16(arguments[1]);
    LONG status = ERROR_INVALID_PARAMETER;
    if (arguments[2] == "sz") {
        const std::u16string text = platform::ToUtf16(arguments[3]);
        status = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                DWORD((text.size() + 1) * 2));
    } else if (arguments[2] == "dword") {
        const DWORD value = DWORD(std::stoul(arguments[3], nullptr, 0));
        status = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? 0 : 1;
}

int StopDevice(const std::string& root)
{
    auto connection = platform::wire::FrameSocket::Connect(platform::DeviceServer::SocketPath(root));
    const std::vector<uint8_t> request = {uint8_t(platform::wire::DeviceServiceId::Control),
                                          uint8_t(platform::wire::DeviceControlCall::Stop)};
    if (!connection || !connection->Send(request) || !connection->Receive()) {
        std::fprintf(stderr, "devicectl: no device service runs for %s\n", root.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() < 3 || arguments[0] != "--root") {
        std::fprintf(
            stderr,
            "usage: devicectl --root FOLDER (reg dump [KEY] | reg set KEY NAME sz|dword VALUE | stop)\n");
        return 2;
    }
    const std::string root = arguments[1];
    arguments.erase(arguments.begin(), arguments.begin() + 2);
    if (arguments[0] == "stop")
        return StopDevice(root);
    if (!std::filesystem::exists(platform::DeviceServer::SocketPath(root))) {
        std::fprintf(stderr, "devicectl: no device service runs for %s\n", root.c_str());
        return 1;
    }
    platform::Device::Start({.root = root, .connection = platform::DeviceConnection::ServiceIfRunning});
    if (arguments.size() >= 2 && arguments[0] == "reg" && arguments[1] == "dump")
        return DumpRegistry({arguments.begin() + 2, arguments.end()});
    if (arguments.size() >= 2 && arguments[0] == "reg" && arguments[1] == "set")
        return SetValue({arguments.begin() + 2, arguments.end()});
    std::fprintf(stderr, "devicectl: unknown command %s\n", arguments[0].c_str());
    return 2;
}
