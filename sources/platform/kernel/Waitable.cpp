#include "platform/kernel/Waitable.h"

#include "platform/base/errors.h"
#include "platform/kernel/ThreadObject.h"
#include "platform/kernel/sync.h"

#include <algorithm>

namespace platform {

DWORD Waitable::Wait(Clock& clock, std::span<const std::shared_ptr<Waitable>> objects, WaitMode mode,
                     DWORD milliseconds)
{
    if (std::ranges::any_of(objects, [&](const auto& object) { return &object->clock() != &clock; }))
        return WAIT_FAILED;
    ThreadObject* const self = ThreadObject::Current();
    std::unique_lock held(clock.lock());
    if (self)
        self->ThrowIfTerminated();
    Waiter waiter{objects, mode, std::nullopt};
    if (!objects.empty() && TrySatisfy(waiter))
        return DWORD(*waiter.acquired);
    if (milliseconds == 0)
        return WAIT_TIMEOUT;

    const uint64_t deadline = milliseconds == INFINITE ? Clock::kNoDeadline : clock.Ticks() + milliseconds;
    for (const auto& object : objects)
        object->waiters_.push_back(&waiter);
    clock.WaitUntil(held, deadline,
                    [&] { return waiter.acquired || (self && self->TerminationRequested()); });
    for (const auto& object : objects)
        std::erase(object->waiters_, &waiter);

    if (self)
        self->ThrowIfTerminated();
    return waiter.acquired ? DWORD(*waiter.acquired) : WAIT_TIMEOUT;
}

void Waitable::Signalled()
{
    bool released = false;
    for (Waiter* waiter : waiters_) {
        if (!IsSignalled())
            break;
        if (!waiter->acquired && TrySatisfy(*waiter))
            released = true;
    }
    if (released)
        clock_->Notify();
}

bool Waitable::TrySatisfy(Waiter& waiter)
{
    const auto& objects = waiter.objects;
    if (waiter.mode == WaitMode::All) {
        if (!std::ranges::all_of(objects, [](const auto& object) { return object->IsSignalled(); }))
            return false;
        for (const auto& object : objects)
            object->Acquire();
        waiter.acquired = 0;
        return true;
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->IsSignalled()) {
            objects[i]->Acquire();
            waiter.acquired = i;
            return true;
        }
    }
    return false;
}

} // namespace platform
