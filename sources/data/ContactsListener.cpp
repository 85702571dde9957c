#include "data/ContactsListener.h"

#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"

#include <functional>
#include <vector>

namespace {

std::set<ContactsListener*>& Listeners()
{
    static std::set<ContactsListener*> listeners;
    return listeners;
}

// Tells every listener while the contacts are ready. A listener that a call
// destroys is not called after it.
void Tell(const std::function<void(ContactsListener&)>& call)
{
    if (!ContactsDatabase::IsReady())
        return;
    const std::vector<ContactsListener*> listeners(Listeners().begin(), Listeners().end());
    for (ContactsListener* listener : listeners) {
        if (Listeners().contains(listener))
            call(*listener);
    }
}

} // namespace

ContactsListener::ContactsListener()
{
    Listeners().insert(this);
}

ContactsListener::~ContactsListener()
{
    Listeners().erase(this);
}

const std::set<ContactsListener*>& ContactsListener::Registry()
{
    return Listeners();
}

void ContactsListener::NotifyReloaded()
{
    if (!ContactsDatabase::IsReady())
        return;
    Tell([](ContactsListener& listener) { listener.OnContactsReloaded(); });
    PhoneNumber::LoadKeyLetters();
}

void ContactsListener::NotifySaved()
{
    Tell([](ContactsListener& listener) { listener.OnContactsSaved(); });
}

void ContactsListener::NotifyAdded(ContactRecord& contact)
{
    Tell([&contact](ContactsListener& listener) { listener.OnContactAdded(contact); });
}

void ContactsListener::NotifyChanged(ContactRecord& contact, DWORD flag)
{
    if (!ContactsDatabase::IsReady())
        return;
    if (flag == 0)
        ContactsDatabase::SetLastChangedId(contact.id);
    else
        contact.RebuildSearchKeys();
    Tell([&contact](ContactsListener& listener) { listener.OnContactChanged(contact); });
    contact.changeFlags = kContactOtherChange;
}

void ContactsListener::NotifyDeleted(ContactRecord& contact)
{
    Tell([&contact](ContactsListener& listener) { listener.OnContactDeleted(contact); });
}
