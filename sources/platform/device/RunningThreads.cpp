#include "platform/device/RunningThreads.h"

#include <condition_variable>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
// Started and not ended, less those blocked.
size_t g_running = 0;
size_t g_awaiting = 0;
thread_local bool t_counted = false;

} // namespace

void RunningThreads::Started()
{
    std::lock_guard held(g_mutex);
    ++g_running;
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
    {
        std::lock_guard held(g_mutex);
        --g_running;
    }
    g_changed.notify_all();
}

void RunningThreads::Woken()
{
    std::lock_guard held(g_mutex);
    ++g_running;
}

bool RunningThreads::AwaitNone(std::chrono::milliseconds limit)
{
    const size_t self = t_counted ? 1 : 0;
    std::unique_lock held(g_mutex);
    ++g_awaiting;
    const bool none = g_changed.wait_for(held, limit, [&] { return g_running <= self; });
    --g_awaiting;
    return none;
}

size_t RunningThreads::Awaiting()
{
    std::lock_guard held(g_mutex);
    return g_awaiting;
}

} // namespace platform
