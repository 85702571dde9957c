/*
 * Keeps one process-wide count of running threads under a mutex and lets a caller wait, up to a
 * limit, until no other counted thread runs. Started and Woken raise the count, Ended and Blocked
 * lower it and wake the waiters. A fall must follow its rise, since the count is unsigned and
 * would wrap below zero.
 */
#include "platform/device/RunningThreads.h"

#include <condition_variable>
#include <mutex>

namespace platform {

namespace {

// Never destroyed: a detached thread may still block or end while the
// process exits.
struct Counts {
    std::mutex mutex;
    std::condition_variable changed;
    // Started and not ended, less those blocked.
    size_t running = 0;
    size_t awaiting = 0;
};
Counts& g_counts = *new Counts;
thread_local bool t_counted = false;

} // namespace

void RunningThreads::Started()
{
    std::lock_guard held(g_counts.mutex);
    ++g_counts.running;
}

void RunningThreads::Ended()
{
    Blocked();
}

void RunningThreads::CountCurrent()
{
    t_counted = true;
}

bool RunningThreads::CurrentCounts()
{
    return t_counted;
}

void RunningThreads::Blocked()
{
    std::lock_guard held(g_counts.mutex);
    --g_counts.running;
    g_counts.changed.notify_all();
}

void RunningThreads::Woken()
{
    std::lock_guard held(g_counts.mutex);
    ++g_counts.running;
}

bool RunningThreads::AwaitNone(std::chrono::milliseconds limit)
{
    // A counted caller stays in the count while it waits here, so it waits for 1, an uncounted one
    // for 0.
    const size_t self = t_counted ? 1 : 0;
    std::unique_lock held(g_counts.mutex);
    ++g_counts.awaiting;
    const bool none = g_counts.changed.wait_for(held, limit, [&] { return g_counts.running <= self; });
    --g_counts.awaiting;
    return none;
}

size_t RunningThreads::Awaiting()
{
    std::lock_guard held(g_counts.mutex);
    return g_counts.awaiting;
}

} // namespace platform
