// The processes running on the device. Until processes share a device through
// its service, the calling process is the only one listed.
#pragma once

#include "platform/base/types.h"

#include <string>
#include <vector>

namespace platform {

struct DeviceProcess {
    DWORD id = 0;
    DWORD parentId = 0;
    DWORD threads = 0;
    // The file name of the program, without its folder.
    std::u16string exeName;
};

std::vector<DeviceProcess> ListDeviceProcesses();

} // namespace platform
