#include "platform/kernel/EventObject.h"

namespace platform {

EventObject::EventObject(std::shared_ptr<Clock> clock, EventReset reset, bool initialState)
    : Waitable(std::move(clock)), reset_(reset), signalled_(initialState)
{
}

void EventObject::Set()
{
    std::lock_guard held(clock().lock());
    signalled_ = true;
    Signalled();
}

void EventObject::Reset()
{
    std::lock_guard held(clock().lock());
    signalled_ = false;
}

void EventObject::Pulse()
{
    std::lock_guard held(clock().lock());
    signalled_ = true;
    Signalled();
    signalled_ = false;
}

void EventObject::Acquire()
{
    if (reset_ == EventReset::Auto)
        signalled_ = false;
}

} // namespace platform
