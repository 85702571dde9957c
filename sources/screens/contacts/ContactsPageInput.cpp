#include "screens/contacts/ContactsPage.h"

void ContactsPage::Process()
{
    PictureListScreen::Process();
}

void ContactsPage::MoveSelection(SelectionMove move)
{
    PictureListScreen::MoveSelection(move);
}

void ContactsPage::OnItemTap(int index, int x, int yInItem)
{
    PictureListScreen::OnItemTap(index, x, yInItem);
}

void ContactsPage::OnItemAction(TapPart) {}

void ContactsPage::OnHold() {}

void ContactsPage::OnPressChanged(bool, uint32_t) {}

void ContactsPage::OnJump(int, char16_t) {}
