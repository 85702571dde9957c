// The base of every object that shows contacts. A listener is registered for
// its whole life; the contacts data tells every registered one, in the order
// of their addresses, so none may rely on coming before another. Every slot
// does nothing here: a screen overrides the ones it needs.
#pragma once

#include "data/ContactRecord.h"

#include <set>

class ContactsListener {
public:
    ContactsListener();
    virtual ~ContactsListener();
    ContactsListener(const ContactsListener&) = delete;
    ContactsListener& operator=(const ContactsListener&) = delete;

    virtual void OnContactsReloaded() {}
    virtual void OnContactsSaved() {}
    virtual void OnContactAdded(ContactRecord& contact) {}
    virtual void OnContactChanged(ContactRecord& contact) {}
    // The contact is destroyed once the call returns: keep no pointer to it.
    virtual void OnContactDeleted(ContactRecord& contact) {}

    // Built on first use, so listeners made during static construction find
    // it.
    static const std::set<ContactsListener*>& Registry();
};
