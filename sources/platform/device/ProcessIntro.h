// What a process tells the device service about itself when it links up.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <string>

namespace platform {

struct ProcessIntro {
    uint32_t hostProcessId = 0;
    std::u16string modulePath;
    // As WinMain gets it: without the program's name.
    std::u16string commandLine;
    // The id the device gave the process when it started it; 0 otherwise.
    DWORD startedAs = 0;
};

} // namespace platform
