#include "data/CallLogListener.h"

#include "data/CallLogDatabase.h"

#include <vector>

namespace {

std::set<CallLogListener*>& Listeners()
{
    static std::set<CallLogListener*> listeners;
    return listeners;
}

} // namespace

CallLogListener::CallLogListener()
{
    Listeners().insert(this);
}

CallLogListener::~CallLogListener()
{
    Listeners().erase(this);
}

const std::set<CallLogListener*>& CallLogListener::Registry()
{
    return Listeners();
}

void CallLogListener::NotifyReloaded()
{
    if (!CallLogDatabase::IsLoaded())
        return;
    // A listener may go while others are told; the ones gone are skipped.
    const std::vector<CallLogListener*> listeners(Listeners().begin(), Listeners().end());
    for (CallLogListener* listener : listeners)
        if (Listeners().contains(listener))
            listener->OnCallsReloaded();
}
