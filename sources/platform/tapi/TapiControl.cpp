/*
 * Keeps a mutex-guarded list of recorded application priorities and hands out copies of it, so a
 * reader's list does not change under it. Waiting for callbacks is passed straight to LineApp.
 */
#include "platform/tapi/TapiControl.h"

#include "platform/kernel/ProcessState.h"
#include "platform/tapi/LineApp.h"
#include "platform/tapi/TapiState.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_prioritiesLock;
std::vector<control::LineAppPriority> g_priorities;
// Declared after the lock and the list, which its reset function uses.
ProcessState::Holder g_prioritiesReset([] {
    std::lock_guard guard(g_prioritiesLock);
    g_priorities.clear();
});

} // namespace

namespace tapi {

void RecordAppPriority(control::LineAppPriority priority)
{
    std::lock_guard guard(g_prioritiesLock);
    g_priorities.push_back(std::move(priority));
}

} // namespace tapi

namespace control {

std::vector<LineAppPriority> LineAppPriorities()
{
    std::lock_guard guard(g_prioritiesLock);
    return g_priorities;
}

bool WaitForLineCallbacks(std::chrono::milliseconds limit)
{
    return LineApp::AwaitIdle(limit);
}

} // namespace control

} // namespace platform
