// A process's handle to a waitable object the device service keeps for
// itself, such as a process's object, signalled when the process ends. Only
// waits use it; a kind of handle that carries more (a process handle and its
// process id) derives from it. Closing it closes the handle at the service.
#pragma once

#include "platform/kernel/Waitable.h"

namespace platform {

namespace wire {
class RemoteObjectTable;
}

class RemoteObject : public Waitable {
public:
    // Adopts a handle the service has counted for this process.
    RemoteObject(std::shared_ptr<wire::RemoteObjectTable> table, std::shared_ptr<Clock> clock,
                 uint32_t object);
    ~RemoteObject() override;

    uint32_t object() const { return object_; }
    bool IsRemote() const override { return true; }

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
