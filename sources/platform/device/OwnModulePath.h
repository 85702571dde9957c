// The device path a process goes by when the device did not start it (a
// program run from a host shell with the device's root): the device file that
// links to its host program when one does, the path the device would have
// started it as (the first in name order when several do); otherwise its host
// program's file name in the folder "<host>", which no device path can name,
// so that nothing takes it for one of the device's programs.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

std::u16string OwnModulePath(const std::filesystem::path& root, const std::filesystem::path& program);

} // namespace platform
