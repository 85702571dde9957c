#include "app/PassWake.h"

#include "platform/kernel/ProcessState.h"
#include "platform/windows/message.h"

#include <atomic>

namespace {

// Read by other threads: the window and its message change together, and a
// wake that reads a window on its way out fails to post, which is harmless
// since window handles are never reused.
struct Target {
    HWND window = 0;
    UINT message = 0;
};
std::atomic<Target> g_target{};
platform::ProcessState::Holder g_targetReset([] { g_target = Target{}; });

} // namespace

void SetPassWakeTarget(HWND window, UINT message)
{
    g_target = window != 0 ? Target{.window = window, .message = message} : Target{};
}

void WakePass()
{
    const Target target = g_target;
    if (target.window != 0)
        PostMessageW(target.window, target.message, 0, 0);
}
