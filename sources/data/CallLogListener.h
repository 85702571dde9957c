// The base of every object that follows the call history. A listener is
// registered for its whole life; the call log tells every registered one, in
// the order they registered. Nothing is told before the history is loaded.
#pragma once

#include "data/CallLogEntry.h"
#include "data/ListenerRegistry.h"

class CallLogListener {
public:
    CallLogListener();
    virtual ~CallLogListener();
    CallLogListener(const CallLogListener&) = delete;
    CallLogListener& operator=(const CallLogListener&) = delete;

    // The whole history was (re)loaded.
    virtual void OnCallsReloaded() {}
    virtual void OnCallAdded(const CallLogEntry& entry) = 0;
    // The entry is deleted once the call returns: keep no pointer to it.
    virtual void OnCallDeleted(const CallLogEntry& entry) = 0;

    static void NotifyReloaded();
    static void NotifyAdded(const CallLogEntry& entry);
    static void NotifyDeleted(const CallLogEntry& entry);

    static const ListenerRegistry<CallLogListener>& Registry();
};
