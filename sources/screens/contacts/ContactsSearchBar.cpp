#include "screens/contacts/ContactsSearchBar.h"

#include "screens/contacts/ContactsPage.h"

ContactsSearchBar::ContactsSearchBar() : SkinElement(kElementId) {}

void ContactsSearchBar::BeginEdit() {}

RECT ContactsSearchBar::TextRect() const
{
    return {};
}

void ContactsSearchBar::OnShow(bool shown)
{
    SkinElement::OnShow(shown);
}

void ContactsSearchBar::Process() {}

void ContactsSearchBar::Draw(Surface&, int, int) {}

void ContactsSearchBar::OnEditTextChanged(uint32_t, const std::u16string&) {}

void ContactsSearchBar::OnEditEnded() {}

ContactsPage* ContactsSearchBar::Page() const
{
    return nullptr;
}
