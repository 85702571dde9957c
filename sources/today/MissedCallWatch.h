// The platform's count of missed calls as a Today cell shows it: a registry
// watch, from the watch's making to its end, stores the count on the
// registry's notification thread and redraws the item; the host's thread
// reads it and clears a pending count. The phone and recent-calls elements
// share the one count.
#pragma once

#include "platform/registry/regext.h"

class MissedCallWatch {
public:
    MissedCallWatch();
    ~MissedCallWatch();
    MissedCallWatch(const MissedCallWatch&) = delete;
    MissedCallWatch& operator=(const MissedCallWatch&) = delete;

    // The count as last stored.
    static DWORD Count();
    // Reads the count from the phone again, as a cell does to draw its badge.
    static DWORD Refresh();
    // A pending count goes, with the phone's own count and the shell's
    // missed-call notifications.
    static void ClearPending();

private:
    HREGNOTIFY watch_ = 0;
};
