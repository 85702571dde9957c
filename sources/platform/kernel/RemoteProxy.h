// A process's handle to a waitable object the device service keeps, whatever
// kind of object Base is: it holds one of the service's counted handles and
// closes it when it goes. The object's state is the service's, so a wait asks
// the service to take the object or to watch it for the wait's token.
#pragma once

#include "platform/kernel/EventObject.h"

#include <cstdint>
#include <memory>

namespace platform {

class RemoteObjects;

template <typename Base> class RemoteProxy : public Base {
public:
    // Adopts a handle the service has counted for this process.
    RemoteProxy(std::shared_ptr<RemoteObjects> table, std::shared_ptr<Clock> clock, uint32_t object);
    ~RemoteProxy() override;

    uint32_t object() const { return object_; }
    bool IsRemote() const override { return true; }

protected:
    RemoteObjects& table() const { return *table_; }

    bool IsSignalled() const override { return false; }
    bool TryAcquire() override;
    bool Watch(Waitable::WaitToken token) override;
    void Unwatch(Waitable::WaitToken token) override;

private:
    const std::shared_ptr<RemoteObjects> table_;
    const uint32_t object_;
};

extern template class RemoteProxy<Waitable>;
extern template class RemoteProxy<EventObject>;

} // namespace platform
