// How much free space the device's storage reports: the host volume's own
// figure, a figure a test or `devicectl disk` set, or a failing query. Kept in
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
    enum class Kind { Host, Fixed, Failing };
    Kind kind = Kind::Host;
    // The free bytes reported when kind is Fixed.
    uint64_t freeBytes = 0;
};

// Host when the device holds no setting or one that cannot be read.
DiskSpaceSetting ReadDiskSpaceSetting(const std::filesystem::path& stateFolder);
// False when the setting could not be written.
bool WriteDiskSpaceSetting(const std::filesystem::path& stateFolder, const DiskSpaceSetting& setting);

// The words devicectl uses: "host", "failing" or a count of bytes.
std::string DiskSpaceSettingText(const DiskSpaceSetting& setting);
std::optional<DiskSpaceSetting> DiskSpaceSettingNamed(std::string_view text);

} // namespace platform
