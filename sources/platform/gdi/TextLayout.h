// Breaks text into the lines DrawTextW draws: mnemonic prefixes taken out,
// lines broken at line breaks and, when wrapping, at spaces, and lines that do
// not fit shortened with an ellipsis. Knows nothing of pixels or contexts.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/GlyphAdvances.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct TextLine {
    // As drawn: prefixes removed, tabs kept, the ellipsis added.
    std::u16string text;
    // Units of text marked by a prefix, to be underlined.
    std::vector<size_t> underlined;
    // One per unit of text, tabs expanded.
    std::vector<int> advances;
    int width = 0;
};

class TextLayout {
public:
    // format holds DrawTextW's flags; tabWidth is the distance between tab
    // stops for DT_EXPANDTABS.
    TextLayout(const GlyphAdvances& advances, UINT format, int tabWidth);

    std::vector<TextLine> Lines(std::u16string_view text, int maxWidth) const;

private:
    struct Marked {
        std::u16string text;
        std::vector<bool> marks;
    };
    using Range = std::pair<size_t, size_t>;

    Marked TakePrefixes(std::u16string_view text) const;
    std::vector<Range> Paragraphs(std::u16string_view text) const;
    std::vector<Range> Wrap(std::u16string_view text, Range paragraph, int maxWidth) const;
    TextLine MakeLine(const Marked& marked, Range range) const;
    void Shorten(TextLine& line, int maxWidth) const;
    // How far c moves the pen when it starts at x.
    int AdvanceAt(int x, char32_t c) const;
    std::vector<int> LineAdvances(std::u16string_view line) const;

    const GlyphAdvances& advances_;
    const UINT format_;
    const int tabWidth_;
};

} // namespace platform
