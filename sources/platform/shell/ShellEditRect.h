// The last edit box rectangle a program of this process gave the shell
// (SHSetEditRect), for tests: the device keeps it and does nothing with it.
#pragma once

#include "platform/base/types.h"

#include <optional>

namespace platform {

std::optional<RECT> LastShellEditRect();

} // namespace platform
