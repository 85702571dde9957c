// What ShellExecuteEx was asked to open on the device, and what came of it,
// so that tests and tools can tell which programs the shell started and with
// which parameters.
#pragma once

#include "platform/base/types.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct ShellExecuteRecord {
    // As the caller gave them; a null verb or parameters are empty.
    std::u16string verb;
    std::u16string file;
    std::u16string parameters;
    int show = 0;
    // The device path of the program started and its command line; empty
    // when nothing was started.
    std::u16string program;
    std::u16string commandLine;
    // ERROR_SUCCESS, or the error the call failed with.
    DWORD error = 0;
};

class ShellExecuteLog {
public:
    void Add(ShellExecuteRecord record);
    std::vector<ShellExecuteRecord> records() const;

private:
    mutable std::mutex mutex_;
    std::vector<ShellExecuteRecord> records_;
};

} // namespace platform
