#include "platform/device/service/DeviceBoot.h"

#include "platform/base/errors.h"
#include "platform/device/local/ProcessLauncher.h"
#include "platform/device/service/DeviceServer.h"
#include "platform/device/service/ProcessServer.h"

namespace platform {

bool StartDeviceProgram(DeviceServer& server, std::u16string_view path)
{
    // A program that is not there must not show up as a started process.
    if (!ProcessLauncher(server.root()).HostProgram(path))
        return false;
    auto* processes = static_cast<ProcessServer*>(server.Service(wire::DeviceServiceId::Processes));
    ProcessRecord started;
    return processes && processes->Start(0, path, u"", started) == ERROR_SUCCESS;
}

void BootDevice(DeviceServer& server)
{
    StartDeviceProgram(server, kDeviceShellPath);
    StartDeviceProgram(server, kDevicePhoneAppPath);
}

} // namespace platform
