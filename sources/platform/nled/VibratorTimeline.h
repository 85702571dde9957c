// What the device's vibrator did: each switch on or off, with the device
// clock's milliseconds, in order. Kept in the device's state folder so that
// every process's switches land in one timeline that tests and `devicectl
// vibrator` read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform {

struct VibratorStep {
    uint64_t ms = 0;
    bool on = false;

    friend bool operator==(const VibratorStep&, const VibratorStep&) = default;
};

// False when the step could not be written.
bool RecordVibratorStep(const std::filesystem::path& stateFolder, VibratorStep step);
// Empty when nothing was recorded; lines that cannot be read are skipped.
std::vector<VibratorStep> ReadVibratorTimeline(const std::filesystem::path& stateFolder);
bool ClearVibratorTimeline(const std::filesystem::path& stateFolder);

} // namespace platform
