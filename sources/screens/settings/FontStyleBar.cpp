/*
 * Creates the four toggles once and afterwards only lays them out. A press goes from a toggle
 * straight to the listener without passing through the bar, which keeps plain pointers to children
 * that the element tree owns.
 */
#include "screens/settings/FontStyleBar.h"

#include "app/Resources.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/settings/FontStyleToggle.h"

#include <cmath>
#include <memory>

FontStyleBar::FontStyleBar(int id, Listener& listener) : SkinElement(id)
{
    for (int index = 0; index < kToggleCount; ++index)
        toggles_[size_t(index)] = AddChild(std::make_unique<FontStyleToggle>(index, listener));
}

void FontStyleBar::OnResize(int width, int height)
{
    const int barHeight = SkinImageHeight(SkinImageId::StyleBar) / 2;
    const int separator = SkinImageHeight(SkinImageId::StyleSeparator);
    // The bar's ends keep as far from the edges as the separators from the
    // bar's top and bottom.
    const int margin = (barHeight - separator) / 2;
    const double inner = double(width - 2 * margin);
    for (int index = 0; index < kToggleCount; ++index) {
        // One toggle's right edge and the next one's left come from the same sum, so rounding
        // leaves no gap or overlap: a width of 103 with a margin of 2 gives edges at 2, 27, 52, 76
        // and 101.
        const auto left = LONG(std::lround(margin + index * inner / kToggleCount));
        const auto right = LONG(std::lround(margin + (index + 1) * inner / kToggleCount));
        toggles_[size_t(index)]->SetRect(RECT{left, 0, right, height});
    }
}
