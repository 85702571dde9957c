// Pixel work shared by GDI and DirectDraw: colour conversion, and fills and
// copies between 16-bit 5-6-5 and 32-bit targets that never touch a pixel
// outside the target's clip and bounds. Rectangles are in the target's
// pixels and exclude their right and bottom edges.
#pragma once

#include "platform/gdi/PixelTarget.h"

#include <cstdint>

namespace platform::raster {

// Keeps the top bits of each channel, as the display does.
constexpr uint16_t ToRgb565(COLORREF colour)
{
    const uint32_t red = colour & 0xFF;
    const uint32_t green = (colour >> 8) & 0xFF;
    const uint32_t blue = (colour >> 16) & 0xFF;
    return uint16_t(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
}

// Widens by shifting, so that the low bits of each channel are 0 and a
// conversion back gives the same pixel.
constexpr COLORREF FromRgb565(uint16_t pixel)
{
    const uint32_t red = uint32_t(pixel >> 11) << 3;
    const uint32_t green = uint32_t((pixel >> 5) & 0x3F) << 2;
    const uint32_t blue = uint32_t(pixel & 0x1F) << 3;
    return red | (green << 8) | (blue << 16);
}

RECT Intersect(const RECT& a, const RECT& b);
bool IsEmpty(const RECT& rect);
// Saturates rather than overflow for far coordinates.
RECT Offset(const RECT& rect, POINT by);
RECT Bounds(const PixelTarget& target);

// The fourth byte of a 32-bit pixel written here is 0, as the platform's GDI
// leaves it.
void Fill(const PixelTarget& target, const RECT& rect, COLORREF colour);
// A one-pixel line from from up to to, without the pixel at to, as GDI draws
// a pen's line: one pixel in each column (each row, when the line is more
// tall than wide), the one nearest the exact line, a tie going to the larger
// coordinate. Only the part within the clip and the target is walked.
void Line(const PixelTarget& target, POINT from, POINT to, COLORREF colour);
// Copies from's fromRect onto to's toRect, converting between the formats;
// rectangles of different sizes stretch by the nearest pixel. Pixels whose
// source lies outside from's bounds are left alone. from and to may be the
// same pixels, overlapping.
void Copy(const PixelTarget& to, const RECT& toRect, const PixelTarget& from, const RECT& fromRect);

} // namespace platform::raster
