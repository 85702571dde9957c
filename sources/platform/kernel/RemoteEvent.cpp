#include "platform/kernel/RemoteEvent.h"

#include "platform/base/errors.h"
#include "platform/device/wire/RemoteObjectTable.h"
#include "platform/kernel/sync.h"

namespace platform {

RemoteEvent::RemoteEvent(std::shared_ptr<wire::RemoteObjectTable> table, std::shared_ptr<Clock> clock,
                         uint32_t object)
    : EventObject(std::move(clock)), table_(std::move(table)), object_(object)
{
}

RemoteEvent::~RemoteEvent()
{
    table_->Close(object_);
}

DWORD RemoteEvent::Set()
{
    return table_->Modify(object_, EVENT_SET);
}

DWORD RemoteEvent::Reset()
{
    return table_->Modify(object_, EVENT_RESET);
}

DWORD RemoteEvent::Pulse()
{
    return table_->Modify(object_, EVENT_PULSE);
}

DWORD RemoteEvent::GetData(DWORD_PTR& data)
{
    uint64_t word = 0;
    const DWORD status = table_->GetData(object_, word);
    if (status == NO_ERROR)
        data = DWORD_PTR(word);
    return status;
}

DWORD RemoteEvent::SetData(DWORD_PTR data)
{
    return table_->SetData(object_, uint64_t(data));
}

bool RemoteEvent::TryAcquire()
{
    return table_->Take(object_);
}

bool RemoteEvent::Watch(WaitToken token)
{
    return table_->Watch(object_, token, *this);
}

void RemoteEvent::Unwatch(WaitToken token)
{
    table_->Unwatch(object_, token);
}

} // namespace platform
