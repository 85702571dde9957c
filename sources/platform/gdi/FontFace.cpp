#include "platform/gdi/FontFace.h"

#include "platform/gdi/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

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

double FontFace::AdvanceEms(unsigned index) const
{
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face_, index, FT_LOAD_NO_SCALE, &advance) != 0)
        return 0;
    return double(advance) / face_->units_per_EM;
}

std::vector<FontFace::Component> FontFace::Components(unsigned index) const
{
    if (FT_Load_Glyph(face_, index, FT_LOAD_NO_RECURSE | FT_LOAD_NO_SCALE) != 0 ||
        face_->glyph->format != FT_GLYPH_FORMAT_COMPOSITE)
        return {};
    std::vector<FT_Int> parts;
    for (FT_UInt i = 0; i < face_->glyph->num_subglyphs; ++i) {
        FT_Int part = 0;
        FT_UInt flags = 0;
        FT_Int x = 0;
        FT_Int y = 0;
        FT_Matrix transform;
        if (FT_Get_SubGlyph_Info(face_->glyph, i, &part, &flags, &x, &y, &transform) != 0)
            return {};
        parts.push_back(part);
    }
    std::vector<Component> components;
    size_t largest = 0;
    FT_Pos largestArea = -1;
    for (const FT_Int part : parts) {
        if (FT_Load_Glyph(face_, FT_UInt(part), FT_LOAD_NO_SCALE) != 0 ||
            face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return {};
        FT_BBox box;
        FT_Outline_Get_CBox(&face_->glyph->outline, &box);
        const FT_Pos area = (box.xMax - box.xMin) * (box.yMax - box.yMin);
        if (area > largestArea) {
            largestArea = area;
            largest = components.size();
        }
        components.push_back({.contours = face_->glyph->outline.n_contours, .mark = true});
    }
    components[largest].mark = false;
    return components;
}

void FontFace::Thicken(FT_Outline& outline, unsigned index, double shapeAdvance,
                       const std::vector<Component>& components) const
{
    // The outline is as narrow as the regular face's while the advance is the
    // bold one: it is widened to fill its advance as the regular glyph fills
    // its own (the thicker strokes grow into both bearings alike), or a wide
    // letter stands apart from the next one.
    if (const double advance = AdvanceEms(index); shapeAdvance > 0 && advance > shapeAdvance) {
        FT_Matrix widen{FT_Fixed(std::lround(advance / shapeAdvance * 0x10000)), 0, 0, 0x10000};
        FT_Outline_Transform(&outline, &widen);
    }
    const FT_Pos across = FT_Pos(std::lround(em_ * 64 * kStrokeWidening));
    const FT_Pos along = FT_Pos(std::lround(em_ * 64 * kStrokeHeightening));
    int total = 0;
    for (const Component& component : components)
        total += component.contours;
    if (components.size() < 2 || total != outline.n_contours) {
        FT_Outline_EmboldenXY(&outline, across, along);
        return;
    }
    // The marks of a composed letter only grow in height: at small sizes the
    // two dots of a diaeresis are a pixel apart and would run into one bar.
    int first = 0;
    for (const Component& component : components) {
        const int start = first == 0 ? 0 : outline.contours[first - 1] + 1;
        const int end = outline.contours[first + component.contours - 1];
        std::vector<short> ends;
        for (int i = first; i < first + component.contours; ++i)
            ends.push_back(short(outline.contours[i] - start));
        FT_Outline part = outline;
        part.n_contours = short(component.contours);
        part.n_points = short(end - start + 1);
        part.points = outline.points + start;
        part.tags = outline.tags + start;
        part.contours = ends.data();
        FT_Outline_EmboldenXY(&part, component.mark ? 0 : across, along);
        first += component.contours;
    }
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

Glyph FontFace::Render(unsigned index, Smoothing smoothing, double shapeAdvance) const
{
    Glyph glyph;
    const std::vector<Component> components =
        synthesis_.thickenStrokes ? Components(index) : std::vector<Component>{};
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
        Thicken(slot->outline, index, shapeAdvance, components);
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
