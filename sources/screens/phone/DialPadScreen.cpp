/*
 * Draws the dial pad page from a stored number; its setters ask for a redraw only when the value
 * really changes.
 */
#include "screens/phone/DialPadScreen.h"

#include "app/Resources.h"
#include "platform/gdi/text.h"
#include "screens/phone/ScreenDrawing.h"
#include "ui/Surface.h"

DialPadScreen::DialPadScreen() : SkinElement(kElementId) {}

void DialPadScreen::SetNumber(const std::u16string& number)
{
    if (number == number_)
        return;
    number_ = number;
    Invalidate();
}

void DialPadScreen::SetSpeedDialKey(int key)
{
    if (key == speedDialKey_)
        return;
    speedDialKey_ = key;
    Invalidate();
}

void DialPadScreen::OnSpeedDialPicked(ContactRecord*, int) {}

void DialPadScreen::OnNumberTargetPicked(ContactRecord*, int) {}

void DialPadScreen::Draw(Surface& surface, int x, int y)
{
    surface.FillRect(x, y, width(), height(), ElementSkinColor(SkinColorId::PageBackground));
    // For y = 20 and a height of 300, the text area runs from 170 to 320.
    const RECT lowerHalf{x, y + height() / 2, x + width(), y + height()};
    // DT_NOPREFIX keeps an ampersand in the text from being taken as an underline mark.
    DrawSurfaceText(surface, number_, lowerHalf, ElementSkinColor(SkinColorId::PageText),
                    DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}
