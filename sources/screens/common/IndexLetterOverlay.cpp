/*
 * Draws the skin's letter box in the middle of the list's area and then the letter over it. A skin
 * without the box still shows the letter, while a missing skin or letter 0 draws nothing.
 */
#include "screens/common/IndexLetterOverlay.h"

#include "app/Resources.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/SkinElement.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

namespace {

constexpr uint32_t kOverlayFlags = TextFlag::Centre | TextFlag::VerticalCentre | TextFlag::Shadow;

} // namespace

void DrawIndexLetterOverlay(Surface& surface, const SkinElement& list, int x, int y, HFONT font,
                            char16_t letter)
{
    Skin* skin = SkinElement::skin();
    if (!skin || letter == 0)
        return;
    const int width = list.width();
    const int height = list.height();
    if (const BitmapImage* box = skin->GetImage(SkinImageId::IndexLetterBox, &list))
        box->Draw(surface, x + (width - int(box->width())) / 2, y + (height - int(box->height())) / 2);
    const char16_t text[] = {letter, 0};
    // Centred by hand: the text functions centre vertically only a single
    // line's format.
    RECT area{x, y, x + width, y + height};
    RECT measured{0, 0, width, 0};
    if (surface.MeasureText(font, text, measured, kOverlayFlags)) {
        // A letter 40 high in a list 200 high drawn at y 20 gets the area from 100 to 140. When
        // measuring fails, the area stays that of the whole list.
        area.top = y + (height - int(measured.bottom - measured.top)) / 2;
        area.bottom = area.top + int(measured.bottom - measured.top);
    }
    surface.DrawTextInColorSet(font, kOverlayFlags, text, area,
                               *skin->GetColorSet(ColorSetId::IndexOverlayLetter));
}
