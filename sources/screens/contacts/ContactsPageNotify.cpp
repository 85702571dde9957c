#include "screens/contacts/ContactsPage.h"

bool ContactsPage::Notify(NotifyCode code)
{
    return PictureListScreen::Notify(code);
}

void ContactsPage::OnContactsReloaded() {}

void ContactsPage::OnContactsSaved() {}

void ContactsPage::OnContactAdded(ContactRecord&) {}

void ContactsPage::OnContactChanged(ContactRecord&) {}

void ContactsPage::OnContactDeleted(ContactRecord&) {}

void ContactsPage::OnCategoryChanged(CategoryRecord&) {}

void ContactsPage::OnCategoryDeleted(CategoryRecord&) {}

void ContactsPage::OnCompanyChanged(CompanyRecord&) {}

void ContactsPage::OnCompanyDeleted(CompanyRecord&) {}

void ContactsPage::OnHeaderTap() {}

void ContactsPage::OnSelectionChanged()
{
    PictureListScreen::OnSelectionChanged();
}

void ContactsPage::OnTabChanged(bool visible)
{
    PictureListScreen::OnTabChanged(visible);
}

void ContactsPage::Reset() {}
