/*
 * Splits a line into the text before, inside and after the match and draws the pieces side by
 * side, moving x on by each measured width until the right edge is reached.
 */
#include "screens/common/MatchedText.h"

#include "app/Resources.h"
#include "ui/Skin.h"
#include "ui/SkinElement.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint32_t kPlainFlags = TextFlag::Ellipsis;
constexpr uint32_t kMatchFlags = TextFlag::Opaque | TextFlag::Shadow;

} // namespace

int DrawMatchedText(Surface& surface, HFONT font, int x, int top, int right, int lineHeight,
                    std::u16string_view text, TextMatch match, bool selected)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return x;
    const size_t shade = selected ? 1 : 0;
    const ColorSet& plain = *skin->GetColorSet(uint32_t(ColorSetId::RowText + shade));
    // A match that reaches past the text is clamped, so substr stays in range: for 5 characters,
    // start 3 and length 4 give pieces of 3, 2 and 0.
    const size_t matchStart = std::min(match.start, text.size());
    const size_t matchLength = std::min(match.length, text.size() - matchStart);
    const std::u16string_view parts[] = {text.substr(0, matchStart), text.substr(matchStart, matchLength),
                                         text.substr(matchStart + matchLength)};
    for (size_t i = 0; i < std::size(parts) && x < right; ++i) {
        if (parts[i].empty())
            continue;
        RECT measured{0, 0, right - x, 0};
        MeasureText(SkinElement::MeasuringDC(), font, parts[i], measured, 0);
        const int partWidth = int(measured.right - measured.left);
        const bool cut = x + partWidth > right;
        const RECT rect{x, top, std::min(x + partWidth, right), top + lineHeight};
        if (i == 1) {
            // The match is drawn opaque, so its background colour has to be set before the text.
            SetTextBackgroundColour(
                (*skin->GetColorSet(uint32_t(ColorSetId::SearchMatchBackground + shade)))[0]);
            surface.DrawTextInColorSet(font, kMatchFlags | (cut ? TextFlag::Ellipsis : 0), parts[i], rect,
                                       *skin->GetColorSet(uint32_t(ColorSetId::SearchMatch + shade)));
        } else {
            surface.DrawTextInColorSet(font, kPlainFlags, parts[i], rect, plain);
        }
        x += partWidth;
    }
    // A piece that was cut has moved x on by its full width, past the right edge.
    return std::min(x, right);
}
