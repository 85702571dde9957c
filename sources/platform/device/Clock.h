// The device clock: one source of time for ticks, system time, timers, sleeps
// and wait time-outs. Real in normal runs; virtual in tests, where it moves
// only when Advance is called, and every sleeper or waiter whose deadline is
// reached then wakes. The clock also holds the device's time zone.
//
// Every wait of a process blocks under the clock's one lock, but each waiter
// sleeps on its own: a waiter names what it waits on (its channel: a thread's
// message queue, a point-to-point queue, one wait for objects), and a change
// told to a channel wakes only that channel's waiters and the waiters that
// named none. An idle thread thus wakes for its own deadline and its own
// channel, not whenever another thread of the process starts or ends a wait.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/time.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

enum class ClockMode { Real, Virtual };

// What every process of a device needs to run its clock in step with the
// device's: the same start (the host's monotonic clock is shared by all its
// processes), the same virtual ticks and the same wall-clock offset.
struct ClockState {
    ClockMode mode = ClockMode::Real;
    // The start on the host's steady clock, in nanoseconds since its epoch.
    int64_t start = 0;
    uint64_t ticks = 0;
    int64_t wallOffset = 0;
    TIME_ZONE_INFORMATION zone{};
};

// Where a clock that follows another process's sends its changes. The
// change comes back through Follow, to every process of the device, before
// the call returns.
class ClockDriver {
public:
    virtual ~ClockDriver() = default;
    virtual void Advance(uint64_t milliseconds) = 0;
    virtual void SetSystemTime(uint64_t fileTime) = 0;
    virtual void SetTimeZone(const TIME_ZONE_INFORMATION& zone) = 0;
};

class Clock {
public:
    static constexpr uint64_t kNoDeadline = UINT64_MAX;

    // A virtual clock starts at startTime (UTC, 100-ns units since 1601) in
    // UTC; a real one ignores startTime and starts with the host's current
    // offset from UTC as its time zone's bias.
    Clock(ClockMode mode, uint64_t startTime);
    // A clock that follows the device's, whose changes go to driver.
    Clock(const ClockState& state, std::shared_ptr<ClockDriver> driver);

    ClockState State() const;
    // Takes the device clock's state: virtual ticks only move forward, and
    // waiters whose deadline has come wake.
    void Follow(const ClockState& state);

    ClockMode mode() const { return mode_; }

    // Milliseconds since the device started.
    uint64_t Ticks() const;
    // UTC now, in 100-ns units since 1601.
    uint64_t SystemTime() const;
    // Moves the wall clock only; ticks are not affected.
    void SetSystemTime(uint64_t fileTime);

    // Virtual clock only: moves ticks and wall clock forward together and wakes
    // the waiters. A real clock ignores it.
    void Advance(uint64_t milliseconds);

    TIME_ZONE_INFORMATION TimeZone() const;
    void SetTimeZone(const TIME_ZONE_INFORMATION& zone);

    // What a waiter waits on besides its deadline; kAnyChannel for anything
    // that may change under lock().
    using Channel = const void*;
    static constexpr Channel kAnyChannel = nullptr;

    // Blocks until ready() holds or the tick count reaches deadline
    // (kNoDeadline for none). ready() runs under lock(); callers that change
    // what it reads do so under lock() and then call Notify() with the
    // waiter's channel (or with none, for every waiter). Returns ready()'s
    // last result.
    //
    // Given a descriptor, the wait ends as well once it has something to
    // read, which *readable then says: a thread that waits for what comes on
    // a socket of its own reads it without another thread's hand-over.
    bool WaitUntil(std::unique_lock<std::mutex>& held, uint64_t deadline, const std::function<bool()>& ready,
                   Channel channel = kAnyChannel, int descriptor = -1, bool* readable = nullptr);
    std::mutex& lock() { return mutex_; }
    // Wakes the waiters on channel and those that named none; with
    // kAnyChannel, every waiter. May be called with or without lock() held.
    // Returns how many waiters it woke.
    size_t Notify(Channel channel = kAnyChannel);

    // For tests that drive a virtual clock from another thread: a waiter's
    // deadline counts from the moment it starts to wait, so a test must know
    // that its threads are blocked before it advances the clock past their
    // deadlines. Blocks (in real time, without polling) until at least count
    // threads are blocked in WaitUntil; false if that did not happen within
    // limit, which means the test is broken.
    bool AwaitWaiters(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // How many times a thread has started to block in WaitUntil, and a wait
    // until that number reaches count, for a test that must know that a
    // thread it woke has come back to wait again (the woken thread still
    // counts among the waiters until it runs).
    uint64_t WaitsStarted() const;
    bool AwaitWaitsStarted(uint64_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Blocks (in real time) until a thread is blocked in WaitUntil with this
    // deadline: the one sure sign that a given wait has begun, where other
    // threads wait on the clock too and a woken thread still counts among
    // the waiters until it runs.
    bool AwaitWaiterUntil(uint64_t deadline, std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    // A thread blocked in WaitUntil.
    struct Sleeper {
        std::condition_variable wake;
        // The thread's wake-up descriptor, for a sleeper that sleeps in poll
        // on a descriptor of its own; -1 for one that sleeps on wake.
        int wakeDescriptor = -1;
        uint64_t deadline = kNoDeadline;
        Channel channel = kAnyChannel;
        // A thread RunningThreads counts, and whether it is counted as
        // blocked; under sleepersMutex_.
        bool counted = false;
        bool blocked = false;
    };
    // The ticks moved: wakes the waiters whose deadline they reached.
    void WakeDue();
    // Under sleepersMutex_.
    static void Wake(Sleeper& sleeper);
    static void Unblock(Sleeper& sleeper);
    void MarkBlocked(Sleeper& self);
    // One sleep of a sleeper that also waits for descriptor, with held let go
    // meanwhile; whether descriptor has something to read.
    bool PollOnce(std::unique_lock<std::mutex>& held, const Sleeper& self, int descriptor, uint64_t deadline);

    ClockMode mode_;
    const std::shared_ptr<ClockDriver> driver_;
    mutable std::mutex mutex_;
    // Only the tests' waits for waiters sleep on it.
    std::condition_variable waitsChanged_;
    // Its own lock, so that Notify may be called with or without lock().
    std::mutex sleepersMutex_;
    std::vector<Sleeper*> sleepers_;
    // Atomic so that Ticks and SystemTime may be read with or without lock().
    std::atomic<uint64_t> virtualTicks_ = 0;
    std::atomic<int64_t> wallOffset_ = 0;
    std::chrono::steady_clock::time_point start_;
    size_t waiters_ = 0;
    uint64_t waitsStarted_ = 0;
    mutable std::mutex zoneMutex_;
    TIME_ZONE_INFORMATION zone_{};
};

} // namespace platform
