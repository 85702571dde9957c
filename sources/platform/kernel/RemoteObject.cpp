#include "platform/kernel/RemoteObject.h"

#include "platform/device/wire/RemoteObjectTable.h"

namespace platform {

RemoteObject::RemoteObject(std::shared_ptr<wire::RemoteObjectTable> table, std::shared_ptr<Clock> clock,
                           uint32_t object)
    : Waitable(std::move(clock)), table_(std::move(table)), object_(object)
{
}

RemoteObject::~RemoteObject()
{
    table_->Close(object_);
}

bool RemoteObject::TryAcquire()
{
    return table_->Take(object_);
}

bool RemoteObject::Watch(WaitToken token)
{
    return table_->Watch(object_, token, *this);
}

void RemoteObject::Unwatch(WaitToken token)
{
    table_->Unwatch(object_, token);
}

} // namespace platform
