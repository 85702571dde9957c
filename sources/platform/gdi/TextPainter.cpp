#include "platform/gdi/TextPainter.h"

#include "platform/gdi/Font.h"
#include "platform/gdi/Raster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// (under * (255 - coverage) + over * coverage) / 255, rounded, without a
// division: exact over the whole range.
unsigned Mix(unsigned under, unsigned over, unsigned coverage)
{
    const unsigned sum = under * (255 - coverage) + over * coverage + 128;
    return (sum + (sum >> 8)) >> 8;
}

void BlendRow565(uint8_t* pixels, const uint8_t* coverage, int64_t count, COLORREF colour)
{
    const unsigned red = colour & 0xFF;
    const unsigned green = (colour >> 8) & 0xFF;
    const unsigned blue = (colour >> 16) & 0xFF;
    const uint16_t solid = raster::ToRgb565(colour);
    for (int64_t i = 0; i < count; ++i) {
        const unsigned amount = coverage[i];
        if (amount == 0)
            continue;
        uint8_t* pixel = pixels + i * 2;
        uint16_t value = solid;
        if (amount != 255) {
            std::memcpy(&value, pixel, sizeof value);
            const COLORREF under = raster::FromRgb565(value);
            value = raster::ToRgb565(Mix(under & 0xFF, red, amount) |
                                     (Mix((under >> 8) & 0xFF, green, amount) << 8) |
                                     (Mix((under >> 16) & 0xFF, blue, amount) << 16));
        }
        std::memcpy(pixel, &value, sizeof value);
    }
}

void BlendRow32(uint8_t* pixels, const uint8_t* coverage, int64_t count, COLORREF colour)
{
    const unsigned red = colour & 0xFF;
    const unsigned green = (colour >> 8) & 0xFF;
    const unsigned blue = (colour >> 16) & 0xFF;
    for (int64_t i = 0; i < count; ++i) {
        const unsigned amount = coverage[i];
        if (amount == 0)
            continue;
        uint8_t* pixel = pixels + i * 4;
        pixel[0] = uint8_t(Mix(pixel[0], blue, amount));
        pixel[1] = uint8_t(Mix(pixel[1], green, amount));
        pixel[2] = uint8_t(Mix(pixel[2], red, amount));
        pixel[3] = 0;
    }
}

// area moved by offset; coordinates far off any target stay far off rather
// than wrap around.
RECT Shift(const RECT& area, POINT offset)
{
    const auto move = [](LONG value, LONG by) {
        return LONG(std::clamp<int64_t>(int64_t(value) + by, INT32_MIN, INT32_MAX));
    };
    return {move(area.left, offset.x), move(area.top, offset.y), move(area.right, offset.x),
            move(area.bottom, offset.y)};
}

} // namespace

TextPainter::TextPainter(const PixelTarget& target)
    : target_(target), clip_(raster::Intersect(target.clip, raster::Bounds(target)))
{
}

void TextPainter::ClipTo(const RECT& area)
{
    clip_ = raster::Intersect(clip_, Shift(area, target_.origin));
}

void TextPainter::Fill(const RECT& area, COLORREF colour)
{
    raster::Fill(target_, raster::Intersect(clip_, Shift(area, target_.origin)), colour);
}

void TextPainter::DrawGlyph(const Glyph& glyph, int64_t penX, int64_t baseline, COLORREF colour)
{
    const int64_t left = penX + glyph.left + target_.origin.x;
    const int64_t top = baseline - glyph.top + target_.origin.y;
    const int64_t fromX = std::max<int64_t>(left, clip_.left);
    const int64_t toX = std::min<int64_t>(left + glyph.width, clip_.right);
    const int64_t fromY = std::max<int64_t>(top, clip_.top);
    const int64_t toY = std::min<int64_t>(top + glyph.height, clip_.bottom);
    const bool narrow = target_.format == PixelFormat::Rgb565;
    for (int64_t y = fromY; y < toY; ++y) {
        const uint8_t* coverage = glyph.coverage.data() + size_t(y - top) * glyph.width + (fromX - left);
        uint8_t* row = target_.bits + y * target_.pitch;
        if (narrow)
            BlendRow565(row + fromX * 2, coverage, toX - fromX, colour);
        else
            BlendRow32(row + fromX * 4, coverage, toX - fromX, colour);
    }
}

void TextPainter::DrawRun(const Font& font, std::u16string_view text, std::span<const int> advances, int x,
                          int y, COLORREF colour)
{
    const int64_t baseline = int64_t(y) + font.metrics().ascent;
    int64_t pen = x;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t c = NextCodePoint(text, i);
        DrawGlyph(*font.GlyphFor(c), pen, baseline, colour);
        for (size_t unit = start; unit < i && unit < advances.size(); ++unit)
            pen += advances[unit];
    }
}

} // namespace platform
