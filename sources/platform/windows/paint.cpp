/*
 * Connects the painting calls to the window table, which holds each window's update rectangle and
 * erase flag; no paint state is kept here. Invalidating yields a list of threads, and PaintChanged
 * notifies each one's queue, in this process or through the route to another. UpdateWindow sends
 * WM_PAINT directly instead of leaving it to the message loop. A procedure brackets its drawing
 * with BeginPaint, which puts a device context in the handle table, and EndPaint, which removes
 * it.
 */
#include "platform/base/errors.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/kernel/HandleTable.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "platform/windows/windowing.h"

namespace platform::windowing {

// A thread with no queue here, or in another process while there is no route, is skipped silently.
void PaintChanged(const std::vector<WindowThread>& threads)
{
    ProcessWindows& local = Local();
    for (const WindowThread& thread : threads) {
        if (thread.processId != local.processId()) {
            if (local.route())
                local.route()->PaintChanged(thread);
        } else if (const auto queue = local.QueueOf(thread.threadId)) {
            queue->PaintChanged();
        }
    }
}

} // namespace platform::windowing

using namespace platform::windowing;

namespace {

// Right and bottom are exclusive: left 5 and right 5 give width 0, so the rectangle is empty
// whatever its height.
bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

HDC NewContext(HWND window)
{
    return platform::HandleTable::Instance().Add(std::make_shared<platform::DeviceContext>(window));
}

// Removes the handle only if it names a device context made for this same window; any other value
// is left alone.
void ReleaseContext(HWND window, HDC dc)
{
    auto& handles = platform::HandleTable::Instance();
    const auto context = handles.Get<platform::DeviceContext>(dc);
    if (context && context->window() == window)
        handles.Remove(dc);
}

// Paints the window, then its children, where they are shown and have
// something to paint.
void PaintNow(HWND window)
{
    platform::WindowTable& table = Table();
    RECT update{};
    bool erase = false;
    if (table.IsVisible(window) && table.UpdateRegion(window, update, erase) && !IsEmpty(update))
        Send(window, WM_PAINT, 0, 0);
    // Children are visited even when the parent had nothing to paint, and are looked up only after
    // its WM_PAINT has returned, so they reflect what its procedure changed.
    for (HWND child : table.Children(window))
        PaintNow(child);
}

} // namespace

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    platform::WindowTable& table = Table();
    if (window && !table.Exists(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    PaintChanged(table.Invalidate(window, rect, erase != FALSE, false));
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    if (!Table().Validate(window, rect)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase)
{
    platform::WindowTable& table = Table();
    RECT update{};
    bool pendingErase = false;
    if (!table.UpdateRegion(window, update, pendingErase)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (rect)
        *rect = update;
    if (erase && pendingErase) {
        const HDC dc = NewContext(window);
        // The erase flag is cleared only when the procedure returns non-zero; otherwise it stays
        // pending. The rectangle was copied before this send, so the result does not reflect what
        // the procedure does.
        if (Send(window, WM_ERASEBKGND, WPARAM(dc), 0))
            table.ClearErase(window);
        ReleaseContext(window, dc);
    }
    return IsEmpty(update) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND window)
{
    if (!Table().Exists(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    PaintNow(window);
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    RECT update{};
    bool erase = false;
    if (!Table().TakeUpdateRegion(window, update, erase)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const HDC dc = NewContext(window);
    // The limit is set before WM_ERASEBKGND is sent, because the background is drawn through this
    // same context.
    if (const auto context = platform::HandleTable::Instance().Get<platform::DeviceContext>(dc))
        context->LimitTo(update);
    *paint = PAINTSTRUCT{.hdc = dc,
                         .fErase = FALSE,
                         .rcPaint = update,
                         .fRestore = FALSE,
                         .fIncUpdate = FALSE,
                         .rgbReserved = {}};
    // A zero answer means the background was not erased, so fErase becomes TRUE and leaves that to
    // the caller.
    if (erase)
        paint->fErase = Send(window, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (paint)
        ReleaseContext(window, paint->hdc);
    return TRUE;
}
