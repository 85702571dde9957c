#include "screens/contacts/ContactsPage.h"

void ContactsPage::Draw(Surface& surface, int x, int y)
{
    PictureListScreen::Draw(surface, x, y);
}

void ContactsPage::DrawItem(Surface& surface, int y, int index, int height)
{
    DrawRow(surface, y, index, height, {});
}
