#include "app/TickCounter.h"

#include "platform/kernel/ProcessState.h"
#include "platform/kernel/time.h"

namespace {

uint32_t g_lastTicks = 0;
uint32_t g_tickTotal = 0;
platform::ProcessState::Holder g_ticksReset([] {
    g_lastTicks = 0;
    g_tickTotal = 0;
});

} // namespace

uint32_t UpdateTicks()
{
    const uint32_t now = GetTickCount();
    // Unsigned arithmetic counts a wrap of the tick count between two
    // readings right.
    g_tickTotal += now - g_lastTicks;
    g_lastTicks = now;
    return now;
}

uint32_t GetTickTotal()
{
    return g_tickTotal;
}
