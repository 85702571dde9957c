/*
 * Moves activation, focus and mouse capture between windows and enables or disables them. The
 * state lives in the window table; the functions change it there and tell the windows concerned
 * through Send. Send runs window procedures, which may destroy windows or move the focus again, so
 * the table is asked anew after such calls.
 */
#include "platform/base/errors.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "platform/windows/windowing.h"

namespace platform::windowing {

void Activate(HWND window)
{
    WindowTable& table = Table();
    const HWND previous = table.active();
    // Activating the active window sends nothing and leaves its place in the z-order alone.
    if (previous == window)
        return;
    if (previous && table.Exists(previous))
        Send(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), LPARAM(window));
    // The procedure that just handled WM_ACTIVATE may have destroyed the window.
    if (window && !table.Exists(window))
        return;
    table.SetActive(window);
    if (window)
        table.PlaceInZOrder(window, HWND_TOP);
    const HWND focus = table.focus();
    // Focus stays when it is already inside the new active window. Otherwise it is dropped, and
    // the loser is told only when DropFocus succeeds.
    if (focus && focus != window && !table.IsDescendant(window, focus) && table.DropFocus(focus))
        Send(focus, WM_KILLFOCUS, WPARAM(window), 0);
    // The window is told only if it is still the active one after the handlers above have run.
    if (window && table.active() == window)
        Send(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), LPARAM(table.Exists(previous) ? previous : 0));
}

void ActivateOther(HWND leaving)
{
    Activate(Table().NextToActivate(leaving));
}

} // namespace platform::windowing

using namespace platform::windowing;

HWND GetForegroundWindow()
{
    return Table().active();
}

BOOL SetForegroundWindow(HWND window)
{
    platform::WindowTable& table = Table();
    // The lowest bit of the handle is a flag, not part of the window: 0x1001 means window 0x1000
    // with its owned windows.
    const bool withOwned = (window & 1) != 0;
    const HWND top = table.TopLevelOf(window & ~HWND(1));
    if (!top) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Activate(top);
    // Needed as well as Activate, which returns early when top is active already.
    table.PlaceInZOrder(top, HWND_TOP);
    if (withOwned) {
        const auto owned = table.Owned(top);
        // Going backwards keeps the owned windows' order: for A, B it raises B and then A, so A
        // ends above B and both above top.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            table.PlaceInZOrder(*it, HWND_TOP);
    }
    return TRUE;
}

HWND GetActiveWindow()
{
    return Table().active();
}

HWND SetActiveWindow(HWND window)
{
    platform::WindowTable& table = Table();
    const auto record = table.Facts(window);
    if (window && !record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const HWND previous = table.active();
    // A child window or the root is not activated, and this is no error. A null window passes on
    // and leaves no window active.
    if (record && (record->style & WS_CHILD || window == table.root()))
        return previous;
    Activate(window);
    return previous;
}

HWND GetFocus()
{
    return Table().focus();
}

HWND SetFocus(HWND window)
{
    platform::WindowTable& table = Table();
    if (window) {
        const HWND top = table.TopLevelOf(window);
        if (!top) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (table.active() != top) {
            Activate(top);
            // The activation handlers may have destroyed the window that was to get the focus.
            if (!table.Exists(window))
                return 0;
        }
    }
    if (table.focus() == window)
        return window;
    HWND lost = 0;
    const HWND previous = table.SetFocus(window, lost);
    if (previous && table.Exists(previous))
        Send(previous, WM_KILLFOCUS, WPARAM(window), 0);
    // A WM_KILLFOCUS handler may have moved the focus on; then the window is not told it has it.
    if (window && table.focus() == window)
        Send(window, WM_SETFOCUS, WPARAM(lost), 0);
    return previous;
}

HWND GetCapture()
{
    return Table().capture();
}

HWND SetCapture(HWND window)
{
    platform::WindowTable& table = Table();
    if (window && !table.Exists(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const HWND previous = table.SetCapture(window);
    if (previous && previous != window && table.Exists(previous))
        Send(previous, WM_CAPTURECHANGED, 0, LPARAM(window));
    return previous;
}

BOOL ReleaseCapture()
{
    // The window that had the capture gets WM_CAPTURECHANGED with a null lParam.
    SetCapture(0);
    return TRUE;
}

BOOL IsWindowEnabled(HWND window)
{
    const auto record = Table().Facts(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return (record->style & WS_DISABLED) ? FALSE : TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    platform::WindowTable& table = Table();
    const auto record = table.Facts(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const bool wasDisabled = (record->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        table.ChangeStyle(window, 0, WS_DISABLED);
        Send(window, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Sent while the window is still enabled, so that it can end what it is in the middle of.
        Send(window, WM_CANCELMODE, 0, 0);
        table.ChangeStyle(window, WS_DISABLED, 0);
        const HWND focus = table.focus();
        // A disabled window, or a child within it, must not keep the focus.
        if (focus == window || table.IsDescendant(window, focus))
            SetFocus(0);
        Send(window, WM_ENABLE, FALSE, 0);
    }
    // The state before the call, not whether it worked; asking for the state the window already
    // has sends nothing.
    return wasDisabled ? TRUE : FALSE;
}
