// What the device tells a program it starts through the host environment:
// the device root, the device process id reserved for it, its module path and
// its command line. The program's platform side reads them back to link up as
// that process and to answer GetModuleFileNameW and GetCommandLineW.
#pragma once

#include "platform/base/types.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ProcessEnvironment {
    DWORD processId = 0;
    std::u16string modulePath;
    std::u16string commandLine;

    // What this process was started with; nothing when the device did not
    // start it.
    static std::optional<ProcessEnvironment> Read();

    // The variables to add to the host environment of a program started on
    // the device at root, as NAME=VALUE.
    std::vector<std::string> Variables(const std::filesystem::path& root) const;
};

} // namespace platform
