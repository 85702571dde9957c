/*
 * Sets and kills timers in the calling thread's queue, each found by its window and id together.
 */
#include "platform/base/errors.h"
#include "platform/kernel/thread.h"
#include "platform/windows/message.h"
#include "platform/windows/windowing.h"

using namespace platform::windowing;

namespace {

// A window's timers belong to the thread the window belongs to, and only that
// thread sets and kills them.
bool IsOwnWindow(HWND window)
{
    const auto record = Table().Facts(window);
    if (!record || !Local().IsCurrentThread(*record)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return true;
}

} // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    if (window && !IsOwnWindow(window))
        return 0;
    platform::ProcessWindows& local = Local();
    platform::ThreadQueue& queue = local.CurrentQueue();
    // Without a window, the caller's id counts only if it names a timer this queue already has;
    // otherwise a new id is made.
    if (!window && (id == 0 || !queue.HasTimer(0, id)))
        id = local.NewTimerId();
    queue.SetTimer(window, id, elapse == 0 ? 1 : elapse, procedure);
    // Id 0 is valid for a window's timer, but a result of 0 means failure, so 1 is returned
    // instead.
    return window && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    if (window && !IsOwnWindow(window))
        return FALSE;
    if (!Local().CurrentQueue().KillTimer(window, id)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
