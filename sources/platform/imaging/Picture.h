// Decoded pixels as the imaging code works on them: 32 bits each, blue,
// green, red, alpha (the little-endian word 0xAARRGGBB), alpha not
// premultiplied, rows from the top without padding.
#pragma once

#include "platform/base/types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Picture {
public:
    // Larger pictures are refused before any memory is taken, so a damaged
    // header cannot ask for gigabytes; a 64-megapixel photo still fits.
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 26;
    static constexpr UINT kMaxSide = 65535;

    static bool Fits(uint64_t width, uint64_t height)
    {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
               width * height <= kMaxPixels;
    }

    // Transparent black pixels of the size; false, and an empty picture, when
    // the size does not fit or there is no memory.
    bool Allocate(UINT width, UINT height);

    UINT width() const { return width_; }
    UINT height() const { return height_; }
    size_t stride() const { return size_t(width_) * 4; }
    bool hasAlpha() const { return alpha_; }
    void SetAlpha(bool alpha) { alpha_ = alpha; }

    BYTE* Row(UINT y) { return bytes_.data() + y * stride(); }
    const BYTE* Row(UINT y) const { return bytes_.data() + y * stride(); }
    uint32_t Pixel(UINT x, UINT y) const;
    void SetPixel(UINT x, UINT y, uint32_t argb);
    BYTE* data() { return bytes_.data(); }
    const BYTE* data() const { return bytes_.data(); }

private:
    UINT width_ = 0;
    UINT height_ = 0;
    bool alpha_ = false;
    std::vector<BYTE> bytes_;
};

} // namespace platform
