#include "ui/FittedFont.h"

#include "ui/SkinElement.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Room far beyond any screen, so that the measure is the text's own.
constexpr LONG kUnbounded = 1 << 20;

SIZE Extent(HFONT font, std::u16string_view text, uint32_t flags)
{
    // Measured whole: an ellipsis would cut the text to the room given.
    RECT measured{0, 0, kUnbounded, 0};
    if (!MeasureText(SkinElement::MeasuringDC(), font, text, measured, flags & ~TextFlag::Ellipsis))
        return {0, 0};
    return {LONG(measured.right - measured.left), LONG(measured.bottom - measured.top)};
}

bool Fits(SIZE extent, SIZE box)
{
    return extent.cx <= box.cx && extent.cy <= box.cy;
}

} // namespace

FittedFont::~FittedFont()
{
    Forget();
}

void FittedFont::Forget()
{
    for (const auto& [height, copy] : copies_)
        DeleteObject(copy);
    copies_.clear();
}

HFONT FittedFont::CopyAt(const LOGFONTW& record, LONG height)
{
    if (const auto found = copies_.find(height); found != copies_.end())
        return found->second;
    LOGFONTW copy = record;
    copy.lfHeight = height;
    copy.lfWidth = 0;
    const HFONT made = CreateFontIndirectW(&copy);
    if (made)
        copies_.emplace(height, made);
    return made;
}

HFONT FittedFont::For(HFONT font, std::u16string_view text, SIZE box, uint32_t flags)
{
    LOGFONTW record{};
    if (!font || text.empty() || GetObjectW(font, int(kLogFontSize), &record) != int(kLogFontSize))
        return font;
    // The settings may make a font again under a handle they gave out before:
    // the copies stay only while the font is the one they were made from.
    if (font != base_ || std::memcmp(&record, &baseRecord_, kLogFontSize) != 0) {
        Forget();
        base_ = font;
        baseRecord_ = record;
    }
    const SIZE extent = Extent(font, text, flags);
    if (Fits(extent, box) || extent.cx <= 0 || extent.cy <= 0)
        return font;
    // The height keeps its sign: negative heights count the character
    // without the cell's leading.
    const LONG sign = record.lfHeight < 0 ? -1 : 1;
    const double scale = std::min(double(box.cx) / extent.cx, double(box.cy) / extent.cy);
    LONG height =
        std::max(kSmallestCell, LONG(std::labs(record.lfHeight ? record.lfHeight : extent.cy) * scale));
    HFONT fitted = CopyAt(record, sign * height);
    // Glyph widths do not scale exactly with the height; step down to the
    // first size that fits.
    while (fitted && height > kSmallestCell && !Fits(Extent(fitted, text, flags), box))
        fitted = CopyAt(record, sign * --height);
    return fitted ? fitted : font;
}
