// The base of every object that shows contacts. A listener is registered for
// its whole life; the contacts data tells every registered one, in the order
// they registered, on the user-interface thread. Every slot does nothing
// here: a screen overrides the ones it needs.
//
// Nothing is told before the contacts are ready: a listener made while they
// load first hears of them through NotifyReloaded. The load's end alone is
// told whatever came of the load.
#pragma once

#include "data/ContactRecord.h"
#include "data/ListenerRegistry.h"

class ContactsListener {
public:
    ContactsListener();
    virtual ~ContactsListener();
    ContactsListener(const ContactsListener&) = delete;
    ContactsListener& operator=(const ContactsListener&) = delete;

    // The load begun by ContactsDatabase::Start has ended, or could not
    // start; the reloads it brings come right after.
    virtual void OnContactsLoaded() {}
    virtual void OnContactsReloaded() {}
    virtual void OnContactsSaved() {}
    virtual void OnContactAdded(ContactRecord& contact) {}
    // The contact's changeFlags say what changed.
    virtual void OnContactChanged(ContactRecord& contact) {}
    // The contact is destroyed once the call returns: keep no pointer to it.
    virtual void OnContactDeleted(ContactRecord& contact) {}

    // Built on first use, so listeners made during static construction find
    // it.
    static const ListenerRegistry<ContactsListener>& Registry();

    static void NotifyLoaded();
    // Every contact may have changed; the keys' letters are read again after
    // the listeners have been told.
    static void NotifyReloaded();
    // The contacts caches were written.
    static void NotifySaved();
    static void NotifyAdded(ContactRecord& contact);
    // A flag of 0 makes the contact the last changed one; any other flag
    // rebuilds its search keys first. Afterwards its changeFlags say nothing
    // in particular again.
    static void NotifyChanged(ContactRecord& contact, DWORD flag);
    static void NotifyDeleted(ContactRecord& contact);
};
