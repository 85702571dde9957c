#include "platform/device/ProcessTable.h"

#include "platform/device/Device.h"
#include "platform/kernel/process.h"

namespace platform {

namespace {

std::u16string FileName(const std::u16string& path)
{
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::vector<DeviceProcess> ListDeviceProcesses()
{
    // Threads are not counted yet; every process has at least its first.
    return {DeviceProcess{.id = GetCurrentProcessId(),
                          .parentId = 0,
                          .threads = 1,
                          .exeName = FileName(Device::Current().modulePath())}};
}

} // namespace platform
