// How far each character moves the pen, which is all that measuring and
// breaking text needs to know of a font.
#pragma once

#include <string_view>
#include <vector>

namespace platform {

class GlyphAdvances {
public:
    virtual int Advance(char32_t c) const = 0;

    // One advance per UTF-16 unit: a surrogate pair's goes on its first unit,
    // its second adds nothing. A lone surrogate measures as U+FFFD.
    std::vector<int> UnitAdvances(std::u16string_view text) const;
    int Width(std::u16string_view text) const;

protected:
    ~GlyphAdvances() = default;
};

// The character at text[*index], moving *index past it.
char32_t NextCodePoint(std::u16string_view text, size_t& index);

} // namespace platform
