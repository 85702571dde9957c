// How much free space the device's storage reports: the host volume's own
// figure, a figure a test or `devicectl disk` set, a failing query, or a full
// disk, whose free space is 0 and on which every write to a file fails with
// ERROR_DISK_FULL (the C runtime's streams with ENOSPC). Kept in
// the device's state folder, so every process of the device and the tools see
// the same, and read afresh at every query.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct DiskSpaceSetting {
    enum class Kind { Host, Fixed, Failing, Full };
    Kind kind = Kind::Host;
    // The free bytes reported when kind is Fixed.
    uint64_t freeBytes = 0;
};

// Host when the device holds no setting or one that cannot be read.
DiskSpaceSetting ReadDiskSpaceSetting(const std::filesystem::path& stateFolder);
// False when the setting could not be written.
bool WriteDiskSpaceSetting(const std::filesystem::path& stateFolder, const DiskSpaceSetting& setting);

// Whether the device's disk is full, so that writes to files fail.
bool DiskIsFull(const std::filesystem::path& stateFolder);

// The words devicectl uses: "host", "failing", "full" or a count of bytes.
std::string DiskSpaceSettingText(const DiskSpaceSetting& setting);
std::optional<DiskSpaceSetting> DiskSpaceSettingNamed(std::string_view text);

} // namespace platform
