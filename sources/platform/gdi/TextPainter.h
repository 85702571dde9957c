// Puts text's pixels into a target: background fills, glyph coverage blended
// in the text colour, and underlines. Takes the context's coordinates and
// never writes outside its clip. The fourth byte of a 32-bit pixel it writes
// becomes 0, as with the rest of GDI.
#pragma once

#include "platform/gdi/Glyph.h"
#include "platform/gdi/PixelTarget.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

class Font;

class TextPainter {
public:
    // The clip is the target's own, kept within its bounds.
    explicit TextPainter(const PixelTarget& target);

    // Narrows the clip to area.
    void ClipTo(const RECT& area);
    void Fill(const RECT& area, COLORREF colour);
    void DrawGlyph(const Glyph& glyph, int64_t penX, int64_t baseline, COLORREF colour);
    // Draws text with its cell's top left at (x, y), moving the pen by one
    // advance per unit.
    void DrawRun(const Font& font, std::u16string_view text, std::span<const int> advances, int x, int y,
                 COLORREF colour);

private:
    const PixelTarget& target_;
    // In the target's pixels.
    RECT clip_{};
};

} // namespace platform
