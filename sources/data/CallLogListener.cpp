#include "data/CallLogListener.h"

#include "data/CallLogDatabase.h"

namespace {

ListenerRegistry<CallLogListener>& Listeners()
{
    static ListenerRegistry<CallLogListener> listeners;
    return listeners;
}

template <typename Call> void TellAll(const Call& call)
{
    if (CallLogDatabase::IsLoaded())
        Listeners().Notify(call);
}

} // namespace

CallLogListener::CallLogListener()
{
    Listeners().Add(*this);
}

CallLogListener::~CallLogListener()
{
    Listeners().Remove(*this);
}

const ListenerRegistry<CallLogListener>& CallLogListener::Registry()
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
