#include "data/ContactsListener.h"

namespace {

std::set<ContactsListener*>& Listeners()
{
    static std::set<ContactsListener*> listeners;
    return listeners;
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
