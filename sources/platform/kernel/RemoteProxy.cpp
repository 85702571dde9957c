#include "platform/kernel/RemoteProxy.h"

#include "platform/device/remote/RemoteObjects.h"

namespace platform {

template <typename Base>
RemoteProxy<Base>::RemoteProxy(std::shared_ptr<RemoteObjects> table, std::shared_ptr<Clock> clock,
                               uint32_t object)
    : Base(std::move(clock)), table_(std::move(table)), object_(object)
{
}

template <typename Base> RemoteProxy<Base>::~RemoteProxy()
{
    table_->Close(object_);
}

template <typename Base> bool RemoteProxy<Base>::TryAcquire()
{
    return table_->Take(object_);
}

template <typename Base> bool RemoteProxy<Base>::Watch(Waitable::WaitToken token)
{
    return table_->Watch(object_, token, *this);
}

template <typename Base> void RemoteProxy<Base>::Unwatch(Waitable::WaitToken token)
{
    table_->Unwatch(object_, token);
}

template class RemoteProxy<Waitable>;
template class RemoteProxy<EventObject>;

} // namespace platform
