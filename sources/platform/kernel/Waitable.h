// The base of every kernel object a thread can wait for, and the one place
// where waits happen. An object's state belongs to its clock's lock. A wait
// that cannot be satisfied at once registers with its objects, and an object
// that becomes signalled hands itself to the registered waits in the order
// they began, before any of their threads runs again: so a pulse releases
// exactly the threads that were waiting, and an auto-reset event set once
// releases exactly one of them.
#pragma once

#include "platform/device/Clock.h"
#include "platform/kernel/HandleTable.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform {

enum class WaitMode { Any, All };

class Waitable : public KernelObject {
public:
    explicit Waitable(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

    Clock& clock() const { return *clock_; }

    // Waits on clock for one of objects (the lowest index signalled wins) or
    // for all of them at once. No objects makes it a sleep. Returns the index
    // acquired (0 for WaitMode::All), WAIT_TIMEOUT, or WAIT_FAILED when an
    // object runs on another clock. Throws ThreadTerminated when the calling
    // thread has been terminated, even if the wait could be satisfied.
    static DWORD Wait(Clock& clock, std::span<const std::shared_ptr<Waitable>> objects, WaitMode mode,
                      DWORD milliseconds);

protected:
    // Both run under the clock's lock.
    virtual bool IsSignalled() const = 0;
    // A wait has taken the object: an auto-reset object resets here.
    virtual void Acquire() {}

    // Under the clock's lock, once the object has become signalled.
    void Signalled();

private:
    struct Waiter {
        std::span<const std::shared_ptr<Waitable>> objects;
        WaitMode mode;
        std::optional<size_t> acquired;
    };

    static bool TrySatisfy(Waiter& waiter);

    std::shared_ptr<Clock> clock_;
    std::vector<Waiter*> waiters_;
};

} // namespace platform
