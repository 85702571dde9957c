// A single line of a list row in which the part that matches the current
// search stands out: the match in the match colours over its own
// background, the rest in the row's text colours.
#pragma once

#include "platform/base/types.h"

#include <cstddef>
#include <string_view>

class Surface;

struct TextMatch {
    size_t start = 0;
    size_t length = 0;
};

// Draws the text from x, cut with an ellipsis at right, in the normal or the
// selected row's colours; gives where the text ended.
int DrawMatchedText(Surface& surface, HFONT font, int x, int top, int right, int lineHeight,
                    std::u16string_view text, TextMatch match, bool selected);
