// The threads of this process that run its code on the device (those
// CreateThread made and those that call a line application back) and are not
// blocked in a wait. A device is put away only once none of them runs: such
// a thread reaches the device through Device::Current() and keeps using what
// it got, and a thread a test woke just before its end may not have been
// scheduled yet. A thread blocked on a device that is gone never wakes again
// (nothing moves that device's clock or signals its objects any more), so it
// holds nothing up.
#pragma once

#include <chrono>
#include <cstddef>

namespace platform {

class RunningThreads {
public:
    // Before a counted thread's host thread exists, so that no start is missed;
    // Ended when it will touch the device no more.
    static void Started();
    static void Ended();
    // Called on the counted thread itself, first thing.
    static void CountCurrent();
    static bool CurrentCounts();

    // A counted thread went to wait, or its wait was ended by another
    // thread (or by its own time-out).
    static void Blocked();
    static void Woken();

    // Until no counted thread but the caller runs; false when some still ran
    // after limit.
    static bool AwaitNone(std::chrono::milliseconds limit);
    // How many callers AwaitNone holds now, for a test that must know that a
    // device's stop is waiting for a thread.
    static size_t Awaiting();
};

} // namespace platform
