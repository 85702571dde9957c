// Runs the host programs installed on a device. A device program is a file in
// the device root that is a host program (or a link to one) the host may run;
// it is started with the device's variables added to the host environment
// (see ProcessEnvironment), the launcher's standard streams and no other open
// descriptor, and watched until it ends (see ProcessReaper).
#pragma once

#include "platform/device/ProcessEnvironment.h"
#include "platform/device/local/ProcessReaper.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform {

class ProcessLauncher {
public:
    explicit ProcessLauncher(std::filesystem::path root) : root_(std::move(root)) {}

    // The host program behind a device path; nothing for a path that names
    // no file, a folder, or a file the host cannot run.
    std::optional<std::filesystem::path> HostProgram(std::u16string_view modulePath) const;

    // Starts program and calls ended, on the reaper's thread, once it has
    // ended and been reaped, unless the launcher has gone by then. The host
    // process id, or nothing when the host could not start it (ended is not
    // called then).
    std::optional<pid_t> Launch(const std::filesystem::path& program, const ProcessEnvironment& environment,
                                std::function<void(HostExit)> ended);

private:
    std::filesystem::path root_;
    ProcessReaper reaper_;
};

} // namespace platform
