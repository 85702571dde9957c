// An event: manual reset (stays signalled until reset) or auto reset (a wait
// that takes it resets it), with a pointer-sized data word that whoever holds
// a handle may set and read. An unnamed event lives in its process
// (LocalEvent); a named one, when the device service runs, lives there and
// the process holds a proxy (RemoteEvent), whose calls may fail because the
// service is out of reach. Results are the platform's error codes.
#pragma once

#include "platform/kernel/Waitable.h"

namespace platform {

enum class EventReset { Manual, Auto };

class EventObject : public Waitable {
public:
    using Waitable::Waitable;

    virtual DWORD Set() = 0;
    virtual DWORD Reset() = 0;
    // Releases the threads waiting now (one for an auto-reset event) and
    // leaves the event reset.
    virtual DWORD Pulse() = 0;

    virtual DWORD GetData(DWORD_PTR& data) = 0;
    virtual DWORD SetData(DWORD_PTR data) = 0;
};

} // namespace platform
