#include "platform/gdi/GlyphAdvances.h"

#include <unicode/utf16.h>

namespace platform {

char32_t NextCodePoint(std::u16string_view text, size_t& index)
{
    UChar32 c;
    U16_NEXT(text.data(), index, text.size(), c);
    return U_IS_SURROGATE(c) ? U'\uFFFD' : char32_t(c);
}

std::vector<int> GlyphAdvances::UnitAdvances(std::u16string_view text) const
{
    std::vector<int> advances(text.size(), 0);
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        advances[start] = Advance(NextCodePoint(text, i));
    }
    return advances;
}

int GlyphAdvances::Width(std::u16string_view text) const
{
    int width = 0;
    for (size_t i = 0; i < text.size();)
        width += Advance(NextCodePoint(text, i));
    return width;
}

} // namespace platform
