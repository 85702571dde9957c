// The base of every kernel object a thread can wait for, and the one place
// where waits happen. An object's state belongs to its clock's lock. A wait
// that cannot be satisfied at once registers with its objects, and an object
// that becomes signalled hands itself to the registered waits in the order
// they began, before any of their threads runs again: so a pulse releases
// exactly the threads that were waiting, and an auto-reset event set once
// releases exactly one of them.
//
// The state of a remote object (one the device service keeps for several
// processes) is not here to look at: a wait asks the service to take it, which
// may fail because another process took it first, and a wait that blocks asks
// the service to watch it for that wait, named by the wait's token. The
// service then grants the object to the wait, and the grant reaches it
// through Grant.
#pragma once

#include "platform/device/Clock.h"
#include "platform/kernel/HandleTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform {

enum class WaitMode { Any, All };

class Waitable : public KernelObject {
public:
    // Names one wait to the device service; never reused in a process.
    using WaitToken = uint64_t;

    explicit Waitable(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

    Clock& clock() const { return *clock_; }

    // A wait for all cannot include remote objects: the platform has no such
    // wait, and the service could not take several objects at once.
    virtual bool IsRemote() const { return false; }

    // Waits on clock for one of objects (the lowest index signalled wins) or
    // for all of them at once. No objects makes it a sleep. Returns the index
    // acquired (0 for WaitMode::All), WAIT_TIMEOUT, or WAIT_FAILED when an
    // object runs on another clock or a wait for all includes a remote object.
    // Throws ThreadTerminated when the calling thread has been terminated, even
    // if the wait could be satisfied.
    static DWORD Wait(Clock& clock, std::span<const std::shared_ptr<Waitable>> objects, WaitMode mode,
                      DWORD milliseconds);

    // Under the clock's lock: hands this object to the wait token names, when
    // that wait is still blocked on it and has taken nothing else. False when
    // it has not, and the caller keeps the object.
    bool Grant(WaitToken token);

protected:
    // These run under the clock's lock.
    virtual bool IsSignalled() const = 0;
    // A wait has taken the object: an auto-reset object resets here.
    virtual void Acquire() {}
    // A wait's first try to take the object. A remote object asks the service,
    // and may find it taken by another process although nothing changed here.
    virtual bool TryAcquire();
    // A wait is about to block on the object. A remote object asks the service
    // to grant it to token's wait once it is signalled; true when it took it
    // in the meantime instead.
    virtual bool Watch(WaitToken) { return false; }
    // The wait token names has ended; a grant that comes later finds no wait.
    virtual void Unwatch(WaitToken) {}

    // Under the clock's lock, once the object has become signalled.
    void Signalled();

private:
    struct Waiter {
        std::span<const std::shared_ptr<Waitable>> objects;
        WaitMode mode;
        WaitToken token;
        std::optional<size_t> acquired;
    };
    enum class Attempt { First, Again };

    static bool TrySatisfy(Waiter& waiter, Attempt attempt);
    static bool Take(Waitable& object, Attempt attempt);

    std::shared_ptr<Clock> clock_;
    std::vector<Waiter*> waiters_;
};

} // namespace platform
