// The blending rules of the drawing code: a 32-bit source pixel (0xAARRGGBB)
// over a 16-bit 5-6-5 destination, whose channels are widened by shifting
// (red and blue by 3 bits, green by 2, low bits 0) and packed back by their
// top bits.
#pragma once

#include "image/Image.h"

#include <cstdint>

namespace pixel {

constexpr uint32_t Red565(uint16_t pixel)
{
    return uint32_t(pixel >> 11) << 3;
}
constexpr uint32_t Green565(uint16_t pixel)
{
    return uint32_t((pixel >> 5) & 0x3F) << 2;
}
constexpr uint32_t Blue565(uint16_t pixel)
{
    return uint32_t(pixel & 0x1F) << 3;
}

constexpr uint16_t Pack565(uint32_t red, uint32_t green, uint32_t blue)
{
    return uint16_t(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
}

// The 5-6-5 pixel widened to 0xFFRRGGBB.
constexpr uint32_t Widen565(uint16_t pixel)
{
    return 0xFF000000u | Red565(pixel) << 16 | Green565(pixel) << 8 | Blue565(pixel);
}

// The rule every alpha drawing follows: alpha 255 replaces the destination;
// otherwise each channel weighs the source by alpha and the destination by
// 256 - alpha, so 0 leaves it and 254 still lets a little through.
constexpr uint16_t Blend(uint16_t destination, uint32_t source, uint32_t alpha)
{
    if (alpha >= 255)
        return To565(source);
    const uint32_t rest = 256 - alpha;
    return Pack565((((source >> 16) & 0xFF) * alpha + Red565(destination) * rest) >> 8,
                   (((source >> 8) & 0xFF) * alpha + Green565(destination) * rest) >> 8,
                   ((source & 0xFF) * alpha + Blue565(destination) * rest) >> 8);
}

// The fill rule: weights alpha and 255 - alpha, divided by 255, so 255 gives
// the colour itself.
constexpr uint16_t BlendFill(uint16_t destination, uint32_t red, uint32_t green, uint32_t blue,
                             uint32_t alpha)
{
    const uint32_t rest = 255 - alpha;
    return Pack565((red * alpha + Red565(destination) * rest) / 255,
                   (green * alpha + Green565(destination) * rest) / 255,
                   (blue * alpha + Blue565(destination) * rest) / 255);
}

// Blend with the source's own alpha.
constexpr uint16_t Blend(uint16_t destination, uint32_t source)
{
    return Blend(destination, source, source >> 24);
}

} // namespace pixel
