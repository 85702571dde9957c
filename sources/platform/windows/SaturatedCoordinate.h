// Positions on the screen add up the rectangles of a window's ancestors,
// which no LONG need hold: they are summed wide, and a position off the
// LONGs' range is given at its end.
#pragma once

#include "platform/base/types.h"

#include <algorithm>
#include <cstdint>

namespace platform {

inline LONG Saturated(int64_t coordinate)
{
    return LONG(std::clamp<int64_t>(coordinate, INT32_MIN, INT32_MAX));
}

} // namespace platform
