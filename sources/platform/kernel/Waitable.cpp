#include "platform/kernel/Waitable.h"

#include "platform/base/errors.h"
#include "platform/kernel/ThreadObject.h"
#include "platform/kernel/sync.h"

#include <algorithm>
#include <atomic>

namespace platform {

namespace {

Waitable::WaitToken NewToken()
{
    static std::atomic<Waitable::WaitToken> next{1};
    return next.fetch_add(1);
}

} // namespace

DWORD Waitable::Wait(Clock& clock, std::span<const std::shared_ptr<Waitable>> objects, WaitMode mode,
                     DWORD milliseconds)
{
    if (std::ranges::any_of(objects, [&](const auto& object) { return &object->clock() != &clock; }))
        return WAIT_FAILED;
    if (mode == WaitMode::All &&
        std::ranges::any_of(objects, [](const auto& object) { return object->IsRemote(); }))
        return WAIT_FAILED;
    ThreadObject* const self = ThreadObject::Current();
    std::unique_lock held(clock.lock());
    if (self)
        self->ThrowIfTerminated();
    Waiter waiter{objects, mode, NewToken(), std::nullopt};
    if (!objects.empty() && TrySatisfy(waiter, Attempt::First))
        return DWORD(*waiter.acquired);
    if (milliseconds == 0)
        return WAIT_TIMEOUT;

    const uint64_t deadline = milliseconds == INFINITE ? Clock::kNoDeadline : clock.Ticks() + milliseconds;
    for (const auto& object : objects)
        object->waiters_.push_back(&waiter);
    // Watching starts after the deadline is fixed, so that once the service
    // knows of the wait, advancing the clock is sure to count for it.
    size_t watched = 0;
    while (watched < objects.size() && !waiter.acquired) {
        if (objects[watched]->Watch(waiter.token))
            waiter.acquired = watched;
        ++watched;
    }
    clock.WaitUntil(
        held, deadline, [&] { return waiter.acquired || (self && self->TerminationRequested()); }, &waiter);
    for (const auto& object : objects)
        std::erase(object->waiters_, &waiter);
    for (size_t i = 0; i < watched; ++i)
        objects[i]->Unwatch(waiter.token);

    if (self)
        self->ThrowIfTerminated();
    return waiter.acquired ? DWORD(*waiter.acquired) : WAIT_TIMEOUT;
}

bool Waitable::Grant(WaitToken token)
{
    const auto found = std::ranges::find(waiters_, token, &Waiter::token);
    if (found == waiters_.end() || (*found)->acquired)
        return false;
    Waiter& waiter = **found;
    const auto self = std::ranges::find(waiter.objects, this, &std::shared_ptr<Waitable>::get);
    waiter.acquired = size_t(self - waiter.objects.begin());
    clock_->Notify(&waiter);
    return true;
}

bool Waitable::TryAcquire()
{
    if (!IsSignalled())
        return false;
    Acquire();
    return true;
}

void Waitable::Signalled()
{
    for (Waiter* waiter : waiters_) {
        if (!IsSignalled())
            break;
        if (!waiter->acquired && TrySatisfy(*waiter, Attempt::Again))
            clock_->Notify(waiter);
    }
}

bool Waitable::TrySatisfy(Waiter& waiter, Attempt attempt)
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
        if (Take(*objects[i], attempt)) {
            waiter.acquired = i;
            return true;
        }
    }
    return false;
}

bool Waitable::Take(Waitable& object, Attempt attempt)
{
    // A blocked wait watches its remote objects, and they come to it as
    // grants; asking the service again would find nothing to take.
    if (attempt == Attempt::First)
        return object.TryAcquire();
    if (!object.IsSignalled())
        return false;
    object.Acquire();
    return true;
}

} // namespace platform
