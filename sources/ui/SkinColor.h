// A colour as the skins store it: red, green, blue and alpha bytes, alpha 255
// opaque.
#pragma once

#include "platform/gdi/gdi.h"

#include <array>
#include <cstdint>

struct SkinColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    // The top bits of each channel; alpha dropped.
    constexpr uint16_t To565() const
    {
        return uint16_t(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
    }
    // As the drawing functions take it; alpha dropped.
    constexpr COLORREF ToColorRef() const { return RGB(red, green, blue); }

    friend constexpr bool operator==(const SkinColor&, const SkinColor&) = default;
};

// The four colours one text style draws with: text, shadow, light edge and
// outline.
using ColorSet = std::array<SkinColor, 4>;
