// The device path of the program a name stands for when a program is started
// by name: a name without a folder is a program of \Windows, and a name
// without an extension gets ".exe".
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::u16string ProgramPath(std::u16string_view name);

} // namespace platform
