#include "data/CallLogListener.h"

#include "data/CallLogDatabase.h"

#include <vector>

namespace {

std::set<CallLogListener*>& Listeners()
{
    static std::set<CallLogListener*> listeners;
    return listeners;
}

// A listener may go while others are told; the ones gone are skipped.
template <typename Call> void TellAll(const Call& call)
{
    if (!CallLogDatabase::IsLoaded())
        return;
    const std::vector<CallLogListener*> listeners(Listeners().begin(), Listeners().end());
    for (CallLogListener* listener : listeners)
        if (Listeners().contains(listener))
            call(*listener);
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
    TellAll([](CallLogListener& listener) { listener.OnCallsReloaded(); });
}

void CallLogListener::NotifyAdded(const CallLogEntry& entry)
{
    TellAll([&entry](CallLogListener& listener) { listener.OnCallAdded(entry); });
}

void CallLogListener::NotifyDeleted(const CallLogEntry& entry)
{
    TellAll([&entry](CallLogListener& listener) { listener.OnCallDeleted(entry); });
}
