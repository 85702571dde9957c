/*
 * Passes contact events on to the listeners, which register themselves when constructed and leave
 * when destroyed. All events but the loaded one are dropped while the contacts are not ready.
 */
#include "data/ContactsListener.h"

#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"

namespace {

ListenerRegistry<ContactsListener>& ContactsRegistry()
{
    // Made on first use, so a listener constructed during static initialisation finds it ready.
    static ListenerRegistry<ContactsListener> listeners;
    return listeners;
}

// Tells every listener while the contacts are ready.
template <typename Call> void Tell(const Call& call)
{
    if (ContactsDatabase::IsReady())
        ContactsRegistry().Notify(call);
}

} // namespace

ContactsListener::ContactsListener()
{
    ContactsRegistry().Add(*this);
}

ContactsListener::~ContactsListener()
{
    ContactsRegistry().Remove(*this);
}

const ListenerRegistry<ContactsListener>& ContactsListener::Registry()
{
    return ContactsRegistry();
}

void ContactsListener::NotifyLoaded()
{
    // Goes round Tell and so is sent whatever IsReady says.
    ContactsRegistry().Notify([](ContactsListener& listener) { listener.OnContactsLoaded(); });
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
    // Flag 0 only records the id; any other value rebuilds the search keys, before the listeners
    // can search with them.
    if (flag == 0)
        ContactsDatabase::SetLastChangedId(contact.id);
    else
        contact.RebuildSearchKeys();
    Tell([&contact](ContactsListener& listener) { listener.OnContactChanged(contact); });
    // The flags describe one change and go back to the general value here, so a caller that wants
    // others sets them just before calling.
    contact.changeFlags = kContactOtherChange;
}

void ContactsListener::NotifyDeleted(ContactRecord& contact)
{
    Tell([&contact](ContactsListener& listener) { listener.OnContactDeleted(contact); });
}
