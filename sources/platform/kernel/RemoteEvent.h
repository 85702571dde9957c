// A process's handle to an event the device service keeps: a named event of
// a device that several processes share. Each handle is a proxy of its own;
// the service counts them, and closing the last one everywhere ends the event.
#pragma once

#include "platform/kernel/EventObject.h"

namespace platform {

namespace wire {
class RemoteObjectTable;
}

class RemoteEvent : public EventObject {
public:
    // Adopts a handle the service has counted for this process.
    RemoteEvent(std::shared_ptr<wire::RemoteObjectTable> table, std::shared_ptr<Clock> clock,
                uint32_t object);
    ~RemoteEvent() override;

    uint32_t object() const { return object_; }
    bool IsRemote() const override { return true; }

    DWORD Set() override;
    DWORD Reset() override;
    DWORD Pulse() override;
    DWORD GetData(DWORD_PTR& data) override;
    DWORD SetData(DWORD_PTR data) override;

protected:
    bool IsSignalled() const override { return false; }
    bool TryAcquire() override;
    bool Watch(WaitToken token) override;
    void Unwatch(WaitToken token) override;

private:
    const std::shared_ptr<wire::RemoteObjectTable> table_;
    const uint32_t object_;
};

} // namespace platform
