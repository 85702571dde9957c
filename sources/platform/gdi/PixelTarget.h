// The pixels a device context draws into, as the code that draws sees them:
// the screen or a surface (16-bit 5-6-5), or a bitmap selected into a memory
// context (16-bit 5-6-5 or 32-bit blue, green, red, alpha). Valid while the
// context keeps what is selected into it and the drawing call runs.
#pragma once

#include "platform/base/types.h"

#include <cstddef>
#include <cstdint>

namespace platform {

enum class PixelFormat { Rgb565, Bgra32 };

struct PixelTarget {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    // Bytes from one row to the next; rows run from the top.
    ptrdiff_t pitch = 0;
    PixelFormat format = PixelFormat::Rgb565;
    // What drawing may touch, in the target's pixels: the context's clip and
    // the target's bounds.
    RECT clip{};
    // Where the context's (0, 0) lies in the target: a window's context on the
    // screen starts at the window's client origin.
    POINT origin{};
};

} // namespace platform
