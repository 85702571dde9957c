// Whether the device lets a program reach its contacts object model: a device
// setting that tests and `devicectl poom` change. It is kept in the device's
// state folder rather than in one process, so every process of the device and
// the tools see the same value, and it is read afresh at every creation and
// log-on.
#pragma once

#include <filesystem>

namespace platform {

enum class PimAvailability {
    Available,
    // CoCreateInstance of the application object fails.
    CreationFails,
    // The object is made, but its Logon fails.
    LogonFails,
};

// Available when the device holds no setting or one that cannot be read.
PimAvailability ReadPimAvailability(const std::filesystem::path& stateFolder);
// False when the setting could not be written.
bool WritePimAvailability(const std::filesystem::path& stateFolder, PimAvailability availability);

} // namespace platform
