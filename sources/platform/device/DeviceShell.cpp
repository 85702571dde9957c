#include "platform/device/DeviceShell.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceServer.h"
#include "platform/device/ProcessLauncher.h"
#include "platform/device/ProcessServer.h"

namespace platform {

bool StartDeviceShell(DeviceServer& server)
{
    // A shell that is not there must not show up as a started process.
    if (!ProcessLauncher(server.root()).HostProgram(kDeviceShellPath))
        return false;
    auto* processes = static_cast<ProcessServer*>(server.Service(wire::DeviceServiceId::Processes));
    ProcessRecord started;
    return processes && processes->Start(0, kDeviceShellPath, u"", started) == ERROR_SUCCESS;
}

} // namespace platform
