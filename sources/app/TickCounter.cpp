#include "app/TickCounter.h"

#include "platform/kernel/ProcessState.h"
#include "platform/kernel/time.h"

#include <atomic>
#include <mutex>

namespace {

// The telephony thread's callbacks update the screens too, so readings come
// from more than one thread: one at a time, or a reading older than the last
// would count as a wrap.
std::mutex g_ticksLock;
uint32_t g_lastTicks = 0;
std::atomic<uint32_t> g_tickTotal = 0;
platform::ProcessState::Holder g_ticksReset([] {
    std::lock_guard lock(g_ticksLock);
    g_lastTicks = 0;
    g_tickTotal = 0;
});

} // namespace

uint32_t UpdateTicks()
{
    std::lock_guard lock(g_ticksLock);
    const uint32_t now = GetTickCount();
    // Unsigned arithmetic counts a wrap of the tick count between two
    // readings right.
    g_tickTotal.store(g_tickTotal.load(std::memory_order_relaxed) + (now - g_lastTicks),
                      std::memory_order_relaxed);
    g_lastTicks = now;
    return now;
}

uint32_t GetTickTotal()
{
    return g_tickTotal.load(std::memory_order_relaxed);
}
