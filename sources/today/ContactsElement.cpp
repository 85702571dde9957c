#include "today/ContactsElement.h"

#include "app/Resources.h"

namespace {

constexpr int kContactsPageOffset = 2;

} // namespace

ContactsElement::ContactsElement() : TodayButtonElement(kTodayContacts, SkinImageId::TodayContacts) {}

bool ContactsElement::Activate()
{
    OpenMainPage(kContactsPageOffset);
    return true;
}
