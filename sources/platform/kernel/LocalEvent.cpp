#include "platform/kernel/LocalEvent.h"

#include "platform/base/errors.h"

namespace platform {

LocalEvent::LocalEvent(std::shared_ptr<Clock> clock, EventReset reset, bool initialState)
    : EventObject(std::move(clock)), reset_(reset), signalled_(initialState)
{
}

DWORD LocalEvent::Set()
{
    std::lock_guard held(clock().lock());
    signalled_ = true;
    Signalled();
    return NO_ERROR;
}

DWORD LocalEvent::Reset()
{
    std::lock_guard held(clock().lock());
    signalled_ = false;
    return NO_ERROR;
}

DWORD LocalEvent::Pulse()
{
    std::lock_guard held(clock().lock());
    signalled_ = true;
    Signalled();
    signalled_ = false;
    return NO_ERROR;
}

DWORD LocalEvent::GetData(DWORD_PTR& data)
{
    data = data_;
    return NO_ERROR;
}

DWORD LocalEvent::SetData(DWORD_PTR data)
{
    data_ = data;
    return NO_ERROR;
}

void LocalEvent::Acquire()
{
    if (reset_ == EventReset::Auto)
        signalled_ = false;
}

} // namespace platform
