/*
 * Holds the registry of call-history listeners and passes them the news of a reload, an added call
 * or a deleted one. A listener enters the registry when constructed and leaves it when destroyed.
 * Each kind of news goes through one gate, which drops it while the history is not loaded.
 */
#include "data/CallLogListener.h"

#include "data/CallLogDatabase.h"

namespace {

ListenerRegistry<CallLogListener>& CallLogRegistry()
{
    // Built on first use, so a listener constructed during the static initialisation of another
    // source file still finds it ready.
    static ListenerRegistry<CallLogListener> listeners;
    return listeners;
}

template <typename Call> void TellCallLogListeners(const Call& call)
{
    if (CallLogDatabase::IsLoaded())
        CallLogRegistry().Notify(call);
}

} // namespace

CallLogListener::CallLogListener()
{
    CallLogRegistry().Add(*this);
}

CallLogListener::~CallLogListener()
{
    CallLogRegistry().Remove(*this);
}

const ListenerRegistry<CallLogListener>& CallLogListener::Registry()
{
    return CallLogRegistry();
}

void CallLogListener::NotifyReloaded()
{
    TellCallLogListeners([](CallLogListener& listener) { listener.OnCallsReloaded(); });
}

void CallLogListener::NotifyAdded(const CallLogEntry& entry)
{
    TellCallLogListeners([&entry](CallLogListener& listener) { listener.OnCallAdded(entry); });
}

void CallLogListener::NotifyDeleted(const CallLogEntry& entry)
{
    TellCallLogListeners([&entry](CallLogListener& listener) { listener.OnCallDeleted(entry); });
}
