// The text of a string value as readers of the registry take it: the UTF-16
// units up to the first terminator, or all of them when there is none; an odd
// last byte is dropped.
#pragma once

#include "platform/base/types.h"

#include <string>
#include <vector>

namespace platform {

std::u16string ValueText(const std::vector<BYTE>& data);

} // namespace platform
