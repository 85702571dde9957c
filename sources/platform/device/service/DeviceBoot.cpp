/*
 * Starts programs through the device's process service, each only if the launcher finds it.
 * BootDevice ignores whether a start worked, so one missing program holds up none of the later
 * ones.
 */
#include "platform/device/service/DeviceBoot.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/local/ProcessLauncher.h"
#include "platform/device/service/DeviceServer.h"
#include "platform/device/service/ProcessServer.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace platform {

namespace {

constexpr char16_t kRegistrationPath[] = u"\\Windows\\regsvr.exe";
constexpr char16_t kRuleLibraryName[] = u"TolvarSMSFix.dll";
// In the state folder, once the first boot has registered the library.
constexpr char kRegisteredMark[] = "registered-TolvarSMSFix";

// The mark is written only after the registration program has started, so a boot that lacks the
// library or the program, or cannot start it, leaves no mark and the next boot tries again.
void RegisterRuleLibrary(DeviceServer& server)
{
    const auto mark = server.root() / Device::kStateFolderName / kRegisteredMark;
    std::error_code error;
    if (std::filesystem::exists(mark, error) ||
        !std::filesystem::exists(server.root() / "Windows" / std::u16string(kRuleLibraryName), error) ||
        !StartDeviceProgram(server, kRegistrationPath, kRuleLibraryName))
        return;
    std::ofstream(mark, std::ios::binary);
}

} // namespace

bool StartDeviceProgram(DeviceServer& server, std::u16string_view path, std::u16string_view commandLine)
{
    // A program that is not there must not show up as a started process.
    if (!ProcessLauncher(server.root()).HostProgram(path))
        return false;
    // The cast holds because the server's constructor adds a ProcessServer under this id; the
    // pointer is null once the server has torn that service down.
    auto* processes = static_cast<ProcessServer*>(server.Service(wire::DeviceServiceId::Processes));
    ProcessRecord started;
    return processes && processes->Start(0, path, commandLine, started) == ERROR_SUCCESS;
}

void BootDevice(DeviceServer& server)
{
    StartDeviceProgram(server, kDeviceShellPath);
    StartDeviceProgram(server, kDevicePhoneAppPath);
    StartDeviceProgram(server, kDeviceSmsTransportPath);
    RegisterRuleLibrary(server);
}

} // namespace platform
