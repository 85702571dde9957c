// The device clock: one source of time for ticks, system time, timers, sleeps
// and wait time-outs. Real in normal runs; virtual in tests, where it moves
// only when Advance is called, and every sleeper or waiter whose deadline is
// reached then wakes.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/time.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace platform {

enum class ClockMode { Real, Virtual };

class Clock {
public:
    // A virtual clock starts at startTime (UTC, 100-ns units since 1601).
    Clock(ClockMode mode, uint64_t startTime);

    ClockMode mode() const { return mode_; }

    // Milliseconds since the device started.
    uint64_t Ticks() const;
    // UTC now, in 100-ns units since 1601.
    uint64_t SystemTime() const;
    // Moves the wall clock only; ticks are not affected.
    void SetSystemTime(uint64_t fileTime);

    // Virtual clock only: moves ticks and wall clock forward together.
    void Advance(uint64_t milliseconds);

    TIME_ZONE_INFORMATION TimeZone() const;
    void SetTimeZone(const TIME_ZONE_INFORMATION& zone);

    // Blocks until ready() holds or the tick count reaches deadline (UINT64_MAX
    // for none). ready() runs under lock(); callers that change what it reads
    // do so under lock() and then call Notify(). Returns ready()'s last result.
    bool WaitUntil(std::unique_lock<std::mutex>& held, uint64_t deadline, const std::function<bool()>& ready);
    std::mutex& lock() { return mutex_; }
    void Notify();

private:
    ClockMode mode_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    uint64_t virtualTicks_ = 0;
    int64_t wallOffset_ = 0;
    uint64_t startSteady_ = 0;
    TIME_ZONE_INFORMATION zone_{};
};

} // namespace platform
