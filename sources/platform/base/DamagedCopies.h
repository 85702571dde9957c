// The names under which a device keeps a damaged state file aside: "NAME.damaged-N"
// beside the file, numbered from 1 and never reused while a copy is there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform {

std::filesystem::path DamagedCopyPath(const std::filesystem::path& file, uint64_t number);
// The copies of file that are there, oldest (lowest N) first.
std::vector<std::filesystem::path> DamagedCopies(const std::filesystem::path& file);
// The number the next copy takes: one above the highest there.
uint64_t NextDamagedCopyNumber(const std::filesystem::path& file);

} // namespace platform
