// The device's processes as a device-wide service: the table of every process
// the device has run (those it started and those that linked up on their
// own), starting programs, ending them, and reading another process's memory
// for a process that may not read it directly. Running processes stay in the
// table, and the latest ended ones with their exit code, so that what was
// started can be told afterwards. Results are the platform's error codes. The
// in-process form serves the one process it runs in and the programs it
// starts; the device service serves every process of the device.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ProcessRecord {
    DWORD id = 0;
    // 0 for a process nothing on the device started.
    DWORD parentId = 0;
    // The host's id; 0 for a program with no host program behind it.
    uint32_t hostProcessId = 0;
    // The device path of the program.
    std::u16string modulePath;
    // As WinMain gets it: without the program's name.
    std::u16string commandLine;
    bool running = true;
    // STILL_ACTIVE while running.
    DWORD exitCode = 0;
    // How many requests the device service has answered for the process
    // while it is linked; 0 served in-process.
    uint64_t requests = 0;
};

class ProcessService {
public:
    using EndListener = std::function<void(DWORD processId, DWORD exitCode)>;

    virtual ~ProcessService() = default;

    // Starts the program at the device path modulePath with commandLine. A
    // path whose file is a program of the host runs it (ERROR_BAD_EXE_FORMAT
    // when the host cannot start it); any other path is recorded as started
    // and ends at once with exit code 0. ERROR_FILENAME_EXCED_RANGE for a
    // text longer than the platform allows (CheckProcessTexts).
    virtual DWORD Start(DWORD parentId, std::u16string_view modulePath, std::u16string_view commandLine,
                        ProcessRecord& started) = 0;
    // ERROR_INVALID_PARAMETER for an id the device never had, or whose end
    // has fallen out of the table.
    virtual DWORD Find(DWORD processId, ProcessRecord& record) = 0;
    // Every process in the table, running or ended, in the order they came.
    // A list too long to travel whole fails (ERROR_NOT_ENOUGH_MEMORY) rather
    // than pass for an empty one.
    virtual DWORD List(std::vector<ProcessRecord>& processes) = 0;
    // Ends a running process with exitCode and returns before it has gone;
    // ERROR_INVALID_PARAMETER when it has ended or never was,
    // ERROR_ACCESS_DENIED when it cannot be reached.
    virtual DWORD Terminate(DWORD processId, DWORD exitCode) = 0;
    // Reads size bytes at address of a process on its behalf. A range only
    // partly readable gives its readable start and ERROR_PARTIAL_COPY; one not
    // readable at all gives ERROR_NOACCESS.
    virtual DWORD ReadMemory(DWORD processId, uint64_t address, uint32_t size,
                             std::vector<uint8_t>& bytes) = 0;
    // The device service's shared object (see ObjectServer) that stands for
    // the process, signalled once it has ended, with a handle to it counted
    // for caller. Only the device service keeps such objects: an in-process
    // table answers ERROR_NOT_SUPPORTED.
    virtual DWORD OpenObject(DWORD caller, DWORD processId, uint32_t& object) = 0;
    // Called once for each process that ends, on any thread.
    virtual void SetEndListener(EndListener listener) = 0;
};

} // namespace platform
