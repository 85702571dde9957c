// Runs the host programs installed on a device. A device program is a file in
// the device root that is a host program (or a link to one) the host may run;
// it is started with the device's variables added to the host environment
// (see ProcessEnvironment), the launcher's standard streams and no other open
// descriptor, and watched by a thread of its own until it ends.
#pragma once

#include "platform/device/ProcessEnvironment.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform {

// How a host program ended: its exit status, or the signal that ended it.
struct HostExit {
    int code = 0;
    int signal = 0;
};

class ProcessLauncher {
public:
    explicit ProcessLauncher(std::filesystem::path root) : root_(std::move(root)) {}

    // The host program behind a device path; nothing for a path that names
    // no file, a folder, or a file the host cannot run.
    std::optional<std::filesystem::path> HostProgram(std::u16string_view modulePath) const;

    // Starts program and calls ended, on a thread of its own, once it has
    // ended and been reaped. The host process id, or nothing when the host
    // could not start it (ended is not called then).
    std::optional<pid_t> Launch(const std::filesystem::path& program, const ProcessEnvironment& environment,
                                std::function<void(HostExit)> ended) const;

private:
    std::filesystem::path root_;
};

} // namespace platform
