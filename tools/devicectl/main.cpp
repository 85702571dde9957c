// devicectl --root FOLDER COMMAND ...: drives and inspects a running device.
//   reg dump [ROOT\KEY]            lists keys and values below a key (default: all roots)
//   reg set ROOT\KEY NAME sz TEXT  writes a text value
//   reg set ROOT\KEY NAME dword N  writes a number
//   clock                          shows the device's clock
//   clock advance MS               moves a virtual clock forward
//   clock set YYYY-MM-DDTHH:MM:SS  sets the device's time (UTC)
//   ps                             lists the processes the device has run
//   windows                        lists the windows of every process
//   post HWND MSG [WPARAM [LPARAM]]            posts a message to a window
//   send HWND MSG [WPARAM [LPARAM [TIMEOUT]]]  sends one and prints the answer
//   notifications                  lists the scheduled notifications
//   raise-event N                  raises a notification event (11: wake-up)
//   stop                           ends the device service
// ROOT is HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE or HKEY_CLASSES_ROOT.
#include "DeviceTool.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceServer.h"
#include "platform/device/wire/FrameSocket.h"
#include "platform/device/wire/ServiceCall.h"
#include "platform/device/wire/ServiceMessage.h"

#include <cstdio>

namespace {

constexpr const char* kUsage = "usage: devicectl --root FOLDER COMMAND\n"
                               "  reg dump [ROOT\\KEY] | reg set ROOT\\KEY NAME sz|dword VALUE\n"
                               "  clock | clock advance MS | clock set YYYY-MM-DDTHH:MM:SS\n"
                               "  ps | windows | post HWND MSG [WPARAM [LPARAM]]\n"
                               "  send HWND MSG [WPARAM [LPARAM [TIMEOUT]]]\n"
                               "  notifications | raise-event N | stop\n";

int StopDevice(DeviceTool& tool)
{
    using namespace platform::wire;
    return CallService(tool.channel.get(), ServiceMessage(DeviceControlCall::Stop)) == ERROR_SUCCESS ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    Arguments arguments(argv + 1, argv + argc);
    if (arguments.size() < 3 || arguments[0] != "--root") {
        std::fputs(kUsage, stderr);
        return 2;
    }
    DeviceTool tool{.root = arguments[1]};
    arguments.erase(arguments.begin(), arguments.begin() + 2);
    auto connection = platform::wire::FrameSocket::Connect(platform::DeviceServer::SocketPath(tool.root));
    if (!connection) {
        std::fprintf(stderr, "devicectl: no device service runs for %s\n", tool.root.c_str());
        return 1;
    }
    tool.channel = std::make_shared<platform::wire::SocketChannel>(std::move(*connection));
    const std::string command = arguments[0];
    const Arguments rest(arguments.begin() + 1, arguments.end());
    int result = 2;
    if (command == "stop" && rest.empty())
        result = StopDevice(tool);
    else if (command == "reg")
        result = RegistryCommand(tool, rest);
    else if (command == "clock")
        result = ClockCommand(tool, rest);
    else if (command == "ps")
        result = ProcessCommand(tool, rest);
    else if (command == "windows")
        result = WindowListCommand(tool, rest);
    else if (command == "post" || command == "send")
        result = MessageCommand(tool, command == "send", rest);
    else if (command == "notifications")
        result = NotificationListCommand(tool, rest);
    else if (command == "raise-event")
        result = RaiseEventCommand(tool, rest);
    if (result == 2)
        std::fputs(kUsage, stderr);
    return result;
}
