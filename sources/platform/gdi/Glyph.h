// A character as a font draws it: how far it moves the pen and the coverage
// of its pixels around the pen on the baseline.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct Glyph {
    int advance = 0;
    // The bitmap's left column right of the pen, its top row above the
    // baseline.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Rows of width values from 0 (untouched) to 255 (covered).
    std::vector<uint8_t> coverage;
};

} // namespace platform
