#include "screens/contacts/ContactsPage.h"

void ContactsPage::OpenFilterScreen() {}

void ContactsPage::SendSmsToSelected() {}

void ContactsPage::DeleteSelected() {}

void ContactsPage::AddSelectedToFavourites() {}

void ContactsPage::NewContact() {}

void ContactsPage::CreateAppointmentForSelected() {}

void ContactsPage::StartAppointment(const ContactRecord*) {}
