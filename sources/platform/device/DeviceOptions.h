// How a device is started: its root, its clock, the program this process
// stands for on it, and where its device-wide services are served.
#pragma once

#include "platform/base/types.h"
#include "platform/device/Clock.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// Where the device-wide services are served: inside this process, or by the
// device service process when one runs for the root.
enum class DeviceConnection { InProcess, ServiceIfRunning };

struct DeviceOptions {
    std::filesystem::path root;
    ClockMode clock = ClockMode::Real;
    // UTC start of a virtual clock, 100-ns units since 1601; 0 takes
    // 2026-01-05 09:00:00, a Monday.
    uint64_t startTime = 0;
    std::u16string modulePath = u"\\Program Files\\Tolvar\\Tolvar.exe";
    // As WinMain gets it, and the id the device started the process as (0
    // when it started on its own); both come from the environment of a
    // program the device started.
    std::u16string commandLine;
    DWORD startedAs = 0;
    DeviceConnection connection = DeviceConnection::InProcess;
};

} // namespace platform
