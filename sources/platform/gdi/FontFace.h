// One face of a font file opened at a size, rendering its glyphs. Bold and
// italic that the file lacks are made up: outlines thickened or slanted.
#pragma once

#include "platform/gdi/FontMatcher.h"
#include "platform/gdi/Glyph.h"

#include <memory>
#include <vector>

struct FT_FaceRec_;
struct FT_Outline_;
using FT_Outline = FT_Outline_;

namespace platform {

class FontLibrary;

enum class Smoothing { Grey, Mono };

// Styles made up from the outlines.
struct FaceSynthesis {
    // Thicker strokes and wider advances.
    bool bold = false;
    bool italic = false;
    // Thicker strokes for a face whose advances are bold already.
    bool thickenStrokes = false;
};

// In pixels, as the platform's text metrics report them.
struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageWidth = 0;
    int maxWidth = 0;
    int weight = 400;
    // Below the baseline, and the thickness of underline and strikeout.
    int underlinePosition = 1;
    int lineThickness = 1;
    // Above the baseline.
    int strikeoutPosition = 0;
    bool fixedPitch = false;
    char16_t firstChar = 0;
    char16_t lastChar = 0;
    char16_t defaultChar = 0;
    char16_t breakChar = u' ';

    int height() const { return ascent + descent; }
};

class FontFace {
public:
    // Null when the file does not load as a scalable font.
    static std::unique_ptr<FontFace> Open(FontLibrary& library, const FontFile& file,
                                          FaceSynthesis synthesis);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Pixels per em for a logical font height: a negative height is the em
    // itself, a positive one the cell (ascent and descent).
    double EmForHeight(int height) const;
    bool SetEm(double pixelsPerEm);
    // At the em set last; a positive height is met exactly.
    FontMetrics Metrics(int height) const;

    // 0 for a character the face lacks.
    unsigned GlyphIndex(char32_t c) const;
    // The advance in ems, whatever the size.
    double AdvanceEms(unsigned index) const;
    // At the em set last; an index that does not render gives an empty glyph.
    // For a face that thickens its strokes, shapeAdvance (in ems, 0 for
    // unknown) is the advance its outline was drawn for.
    Glyph Render(unsigned index, Smoothing smoothing, double shapeAdvance = 0) const;

    const FontFile& file() const { return file_; }

private:
    FontFace(FontLibrary& library, FT_FaceRec_* face, const FontFile& file, FaceSynthesis synthesis);

    // The cell's extent above and below the baseline in font units.
    std::pair<int, int> CellUnits() const;
    int Pixels(double units) const;
    // The contours of a composite glyph, component by component, each with
    // whether it is a mark: any component but the largest.
    struct Component {
        int contours = 0;
        bool mark = false;
    };
    std::vector<Component> Components(unsigned index) const;
    void Thicken(FT_Outline& outline, unsigned index, double shapeAdvance,
                 const std::vector<Component>& components) const;

    FontLibrary& library_;
    FT_FaceRec_* const face_;
    const FontFile file_;
    const FaceSynthesis synthesis_;
    double em_ = 0;
};

} // namespace platform
