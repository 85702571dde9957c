/*
 * Stretches the skin's search-field image to the width of the bar, drawing nothing when the skin
 * has no such image.
 */
#include "screens/phone/ContactsSearchBar.h"

#include "app/Resources.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"

ContactsSearchBar::ContactsSearchBar() : SkinElement(kElementId) {}

void ContactsSearchBar::Draw(Surface& surface, int x, int y)
{
    Skin* skin = SkinElement::skin();
    const BitmapImage* field = skin ? skin->GetImage(SkinImageId::SearchField, this) : nullptr;
    if (!field)
        return;
    // The outer thirds stand at the ends, the middle third repeats between.
    const int third = int(field->width()) / 3;
    const int rows = int(field->height());
    // A bar narrower than both ends would leave the middle a negative width.
    if (third == 0 || width() < 2 * third)
        return;
    field->Draw(surface, x, y, 0, 0, third, rows);
    // A 90-wide image on a 200-wide bar has thirds of 30: the middle fills 140 from x + 30, and
    // the right end starts at x + 170.
    field->Draw(surface, x + third, y, third, 0, width() - 2 * third, rows, third, rows);
    field->Draw(surface, x + width() - third, y, int(field->width()) - third, 0, third, rows);
}
