// A process's handle to an event the device service keeps: a named event of
// a device that several processes share. Each handle is a proxy of its own;
// the service counts them, and closing the last one everywhere ends the event.
#pragma once

#include "platform/kernel/RemoteProxy.h"

namespace platform {

class RemoteEvent : public RemoteProxy<EventObject> {
public:
    using RemoteProxy::RemoteProxy;

    DWORD Set() override;
    DWORD Reset() override;
    DWORD Pulse() override;
    DWORD GetData(DWORD_PTR& data) override;
    DWORD SetData(DWORD_PTR data) override;
};

} // namespace platform
