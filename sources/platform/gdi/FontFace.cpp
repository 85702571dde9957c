#include "platform/gdi/FontFace.h"

#include "platform/gdi/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// How much thicker strokes get, across and along, in ems: close to what sets
// a bold face apart from its regular one.
constexpr double kStrokeWidening = 0.07;
constexpr double kStrokeHeightening = 0.035;

const TT_OS2* Os2Table(FT_Face face)
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    return os2 && os2->version != 0xFFFF ? os2 : nullptr;
}

const uint8_t* Row(const FT_Bitmap& bitmap, unsigned y)
{
    const unsigned stride = unsigned(std::abs(bitmap.pitch));
    return bitmap.buffer + (bitmap.pitch >= 0 ? y : bitmap.rows - 1 - y) * stride;
}

// Copies a bitmap of one byte per pixel with levels up to grays - 1.
void CopyLevels(const FT_Bitmap& bitmap, int grays, Glyph& glyph)
{
    const int top = std::max(grays - 1, 1);
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const uint8_t* row = Row(bitmap, y);
        uint8_t* out = glyph.coverage.data() + size_t(y) * bitmap.width;
        for (unsigned x = 0; x < bitmap.width; ++x)
            out[x] = uint8_t(std::min(row[x], uint8_t(top)) * 255 / top);
    }
}

void CopyBits(const FT_Bitmap& bitmap, Glyph& glyph)
{
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const uint8_t* row = Row(bitmap, y);
        uint8_t* out = glyph.coverage.data() + size_t(y) * bitmap.width;
        for (unsigned x = 0; x < bitmap.width; ++x)
            out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
    }
}

} // namespace

std::unique_ptr<FontFace> FontFace::Open(FontLibrary& library, const FontFile& file, FaceSynthesis synthesis)
{
    FT_Face face = library.Open(file.path, file.index);
    if (!face)
        return nullptr;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        library.Close(face);
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return std::unique_ptr<FontFace>(new FontFace(library, face, file, synthesis));
}

FontFace::FontFace(FontLibrary& library, FT_FaceRec_* face, const FontFile& file, FaceSynthesis synthesis)
    : library_(library), face_(face), file_(file), synthesis_(synthesis)
{
}

FontFace::~FontFace()
{
    library_.Close(face_);
}

std::pair<int, int> FontFace::CellUnits() const
{
    // The platform's cell is the OS/2 table's Windows ascent and descent.
    if (const TT_OS2* os2 = Os2Table(face_); os2 && os2->usWinAscent + os2->usWinDescent > 0)
        return {os2->usWinAscent, os2->usWinDescent};
    if (face_->ascender - face_->descender > 0)
        return {face_->ascender, -face_->descender};
    return {face_->units_per_EM * 4 / 5, face_->units_per_EM / 5};
}

int FontFace::Pixels(double units) const
{
    return int(std::lround(units * em_ / face_->units_per_EM));
}

double FontFace::EmForHeight(int height) const
{
    if (height < 0)
        return -double(height);
    const auto [above, below] = CellUnits();
    return std::max(1.0, double(height) * face_->units_per_EM / (above + below));
}

bool FontFace::SetEm(double pixelsPerEm)
{
    // At 72 dots per inch a point is a pixel.
    if (FT_Set_Char_Size(face_, 0, FT_F26Dot6(std::lround(pixelsPerEm * 64)), 72, 72) != 0)
        return false;
    em_ = pixelsPerEm;
    return true;
}

FontMetrics FontFace::Metrics(int height) const
{
    const auto [above, below] = CellUnits();
    FontMetrics metrics;
    if (height > 0) {
        metrics.ascent = int(std::lround(double(above) * height / (above + below)));
        metrics.descent = height - metrics.ascent;
    } else {
        metrics.ascent = Pixels(above);
        metrics.descent = Pixels(below);
    }
    metrics.internalLeading = std::max(0, metrics.height() - int(std::lround(em_)));
    // What the horizontal header's line spacing adds to the cell.
    metrics.externalLeading = std::max(0, Pixels(face_->height - (above + below)));
    const TT_OS2* os2 = Os2Table(face_);
    metrics.averageWidth =
        os2 && os2->xAvgCharWidth > 0 ? Pixels(os2->xAvgCharWidth) : Pixels(face_->max_advance_width / 2.0);
    metrics.maxWidth = Pixels(face_->max_advance_width);
    if (synthesis_.bold)
        metrics.maxWidth += std::max(1, int(std::lround(em_ / 24)));
    metrics.weight = synthesis_.bold ? std::max(file_.weight, 700) : file_.weight;
    metrics.underlinePosition = std::max(1, Pixels(-face_->underline_position));
    metrics.lineThickness = std::max(1, Pixels(face_->underline_thickness));
    metrics.strikeoutPosition =
        os2 && os2->yStrikeoutPosition > 0 ? Pixels(os2->yStrikeoutPosition) : metrics.ascent / 3;
    metrics.fixedPitch = FT_IS_FIXED_WIDTH(face_);
    if (os2) {
        metrics.firstChar = os2->usFirstCharIndex;
        metrics.lastChar = os2->usLastCharIndex;
        if (os2->version >= 2) {
            metrics.defaultChar = os2->usDefaultChar;
            metrics.breakChar = os2->usBreakChar;
        }
    }
    return metrics;
}

unsigned FontFace::GlyphIndex(char32_t c) const
{
    return FT_Get_Char_Index(face_, c);
}

Glyph FontFace::Render(unsigned index, Smoothing smoothing) const
{
    Glyph glyph;
    FT_Int32 flags =
        smoothing == Smoothing::Mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP;
    // Embedded bitmaps cannot be slanted or thickened.
    if (synthesis_.italic || synthesis_.thickenStrokes)
        flags |= FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(face_, index, flags) != 0)
        return glyph;
    FT_GlyphSlot slot = face_->glyph;
    if (synthesis_.bold)
        FT_GlyphSlot_Embolden(slot);
    if (synthesis_.thickenStrokes && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_EmboldenXY(&slot->outline, FT_Pos(std::lround(em_ * 64 * kStrokeWidening)),
                              FT_Pos(std::lround(em_ * 64 * kStrokeHeightening)));
    if (synthesis_.italic)
        FT_GlyphSlot_Oblique(slot);
    glyph.advance = int((slot->advance.x + 32) >> 6);
    const FT_Render_Mode mode = smoothing == Smoothing::Mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, mode) != 0)
        return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    glyph.coverage.assign(size_t(glyph.width) * glyph.height, 0);
    if (glyph.coverage.empty())
        return glyph;
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_GRAY:
        CopyLevels(bitmap, bitmap.num_grays, glyph);
        break;
    case FT_PIXEL_MODE_MONO:
        CopyBits(bitmap, glyph);
        break;
    default: {
        FT_Bitmap converted;
        FT_Bitmap_Init(&converted);
        if (FT_Bitmap_Convert(library_.library(), &bitmap, &converted, 1) == 0)
            CopyLevels(converted, converted.num_grays, glyph);
        FT_Bitmap_Done(library_.library(), &converted);
        break;
    }
    }
    return glyph;
}

} // namespace platform
