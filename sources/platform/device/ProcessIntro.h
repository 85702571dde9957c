// What a process tells the device service about itself when it links up.
#pragma once

#include "platform/base/errors.h"
#include "platform/base/types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The platform's longest command line, in characters with its terminating
// null; a module path has MAX_PATH likewise.
inline constexpr size_t kMaxCommandLine = 32767;

// Whether a process may have these texts: ERROR_FILENAME_EXCED_RANGE, as
// process creation fails, when either is longer than the platform allows.
// The device keeps them for every process it lists, so they are bounded
// whoever gives them.
inline DWORD CheckProcessTexts(std::u16string_view modulePath, std::u16string_view commandLine)
{
    return modulePath.size() < MAX_PATH && commandLine.size() < kMaxCommandLine ? DWORD(ERROR_SUCCESS)
                                                                                : ERROR_FILENAME_EXCED_RANGE;
}

struct ProcessIntro {
    uint32_t hostProcessId = 0;
    std::u16string modulePath;
    // As WinMain gets it: without the program's name.
    std::u16string commandLine;
    // The id the device gave the process when it started it; 0 otherwise.
    DWORD startedAs = 0;
};

} // namespace platform
