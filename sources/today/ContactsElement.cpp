/*
 * Hands a tap on the contacts button over to OpenMainPage with the contacts page's offset.
 */
#include "today/ContactsElement.h"

#include "app/Resources.h"
#include "companion/MainWindowIdentity.h"

ContactsElement::ContactsElement() : TodayButtonElement(kTodayContacts, SkinImageId::TodayContacts) {}

bool ContactsElement::Activate()
{
    OpenMainPage(kContactsPageOffset);
    return true;
}
