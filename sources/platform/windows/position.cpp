/*
 * Places, sizes, stacks, shows and hides windows in the shared window table, and converts between
 * window and screen coordinates. MoveWindow and ShowWindow both end in SetWindowPos, which first
 * reduces a request to what really changes, then writes the table, invalidates what needs
 * painting, activates the window and last sends WM_WINDOWPOSCHANGED. Activation and sent messages
 * run window procedures that may destroy the window, so it is looked up again before further use.
 */
#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceSettings.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "platform/windows/windowing.h"

#include <algorithm>
#include <cstdint>
#include <optional>

using namespace platform::windowing;

namespace {

// With all three set, size, place and z-order stay as they are. SetWindowPos tests for all of
// these bits, but for any one of kChanges.
constexpr UINT kNoChange = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
constexpr UINT kChanges = SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED;

// These values are places, not windows, so they need no sibling check. HWND_TOP is 0, so a null
// insertAfter means the top.
bool IsSpecialPlace(HWND insertAfter)
{
    return insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM || insertAfter == HWND_TOPMOST ||
           insertAfter == HWND_NOTOPMOST;
}

RECT ScreenBounds()
{
    const platform::ScreenSize screen = platform::Device::Current().settings().screen();
    return RECT{0, 0, screen.width, screen.height};
}

} // namespace

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    platform::WindowTable& table = Table();
    const auto record = table.Facts(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (window == table.root()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A window cannot go behind itself, so this leaves the z-order alone instead of failing.
    if (insertAfter == window)
        flags |= SWP_NOZORDER;
    if (!(flags & SWP_NOZORDER) && !IsSpecialPlace(insertAfter)) {
        const auto sibling = table.Facts(insertAfter);
        // A z-order exists only among the children of one parent.
        if (!sibling || sibling->parent != record->parent) {
            SetLastError(sibling ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    }

    const RECT& old = record->rect;
    const LONG left = (flags & SWP_NOMOVE) ? old.left : x;
    const LONG top = (flags & SWP_NOMOVE) ? old.top : y;
    const LONG cx = (flags & SWP_NOSIZE) ? old.right - old.left : std::max(width, 0);
    const LONG cy = (flags & SWP_NOSIZE) ? old.bottom - old.top : std::max(height, 0);
    // The edges are summed in 64 bits because a RECT holds LONGs: left 2147483647 with cx 1 gives
    // 2147483648, which the cast changes, so the request fails before the table is touched.
    const int64_t right = int64_t(left) + cx;
    const int64_t bottom = int64_t(top) + cy;
    if (right != LONG(right) || bottom != LONG(bottom)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A request for what is already there counts as no change: for an old rectangle of 10, 10,
    // 110, 60, asking for 10, 10 and 100 by 50 sets both flags.
    if (left == old.left && top == old.top)
        flags |= SWP_NOMOVE;
    if (cx == old.right - old.left && cy == old.bottom - old.top)
        flags |= SWP_NOSIZE;
    // Showing a shown window or hiding a hidden one is dropped too, so the two flags below mean a
    // real change of visibility.
    flags &= (record->style & WS_VISIBLE) ? ~SWP_SHOWWINDOW : ~SWP_HIDEWINDOW;
    // What a shown window leaves, by moving, shrinking, going down or away,
    // shows again: of its parent and siblings for a child, of any window
    // below for a top-level one.
    const bool wasShown = (record->style & WS_VISIBLE) != 0;
    // Must be worked out before SetRect, after which the table knows only the new place. A
    // top-level window's rectangle is already in screen coordinates; a child's has to be
    // converted.
    std::optional<RECT> vacated;
    if (wasShown && ((flags & SWP_HIDEWINDOW) || (flags & kNoChange) != kNoChange))
        vacated = record->parent == table.root() ? std::optional<RECT>(old) : table.ScreenRect(window);

    table.SetRect(window, RECT{left, top, LONG(right), LONG(bottom)});
    if (!(flags & SWP_NOZORDER)) {
        // Comparing the order before and after finds a placement that moved nothing. The extended
        // style is compared as well, because a lone window can change its topmost state without
        // changing its place.
        const auto siblingsBefore = table.Children(record->parent);
        table.PlaceInZOrder(window, insertAfter);
        const auto after = table.Facts(window);
        if (table.Children(record->parent) == siblingsBefore && after && after->exStyle == record->exStyle)
            flags |= SWP_NOZORDER;
    }
    if (flags & SWP_SHOWWINDOW)
        table.ChangeStyle(window, WS_VISIBLE, 0);
    if (flags & SWP_HIDEWINDOW)
        table.ChangeStyle(window, 0, WS_VISIBLE);
    if (vacated)
        PaintChanged(table.InvalidateScreen(*vacated, window));
    // A shown or resized window is invalidated whole; one that only moved is not. The last
    // argument takes in its descendants when it is being shown.
    if (!(flags & SWP_NOREDRAW) && (flags & SWP_SHOWWINDOW || !(flags & SWP_NOSIZE)))
        PaintChanged(table.Invalidate(window, nullptr, true, (flags & SWP_SHOWWINDOW) != 0));

    // This comes before the test for changes, so a call that alters nothing can still activate the
    // window. If a handler destroys it, the call still succeeded.
    if (!(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && !(record->style & WS_CHILD) &&
        !(record->exStyle & WS_EX_NOACTIVATE)) {
        Activate(window);
        if (!table.Exists(window))
            return TRUE;
    }
    // SWP_FRAMECHANGED alone is enough to have the message sent.
    if ((flags & kNoChange) == kNoChange && !(flags & kChanges))
        return TRUE;
    // These are the reduced flags, from which DefWindowProcW decides whether to send WM_MOVE and
    // WM_SIZE.
    WINDOWPOS position{.hwnd = window,
                       .hwndInsertAfter = insertAfter,
                       .x = int(left),
                       .y = int(top),
                       .cx = int(cx),
                       .cy = int(cy),
                       .flags = flags};
    Send(window, WM_WINDOWPOSCHANGED, 0, LPARAM(&position));
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(window, 0, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Turns the command into SetWindowPos flags. The result is the earlier visibility, so FALSE does
// not by itself mean failure.
BOOL ShowWindow(HWND window, int command)
{
    platform::WindowTable& table = Table();
    const auto record = table.Facts(window);
    if (!record || window == table.root()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const bool wasVisible = (record->style & WS_VISIBLE) != 0;
    const bool child = (record->style & WS_CHILD) != 0;
    // Makes SetWindowPos ignore the zeros passed below as position and size.
    const UINT placement = SWP_NOSIZE | SWP_NOMOVE;
    UINT flags = 0;
    bool show = true;
    switch (command) {
    case SW_HIDE:
    case SW_MINIMIZE:
        if (!wasVisible)
            return FALSE;
        show = false;
        flags = SWP_HIDEWINDOW | placement | SWP_NOZORDER | SWP_NOACTIVATE;
        break;
    case SW_SHOW:
        if (wasVisible)
            return TRUE;
        // A child is shown where it stands; a top-level window also goes to the top and is
        // activated.
        flags = SWP_SHOWWINDOW | placement | (child ? SWP_NOACTIVATE | SWP_NOZORDER : 0);
        break;
    case SW_SHOWNA:
        // Raises a top-level window without activating it, while SW_SHOWNOACTIVATE leaves the
        // z-order alone too.
        flags = SWP_SHOWWINDOW | placement | SWP_NOACTIVATE | (child ? SWP_NOZORDER : 0);
        break;
    case SW_SHOWNOACTIVATE:
        flags = SWP_SHOWWINDOW | placement | SWP_NOACTIVATE | SWP_NOZORDER;
        break;
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED:
    case SW_RESTORE:
        // Unlike SW_SHOW, these do not return early for a shown window, so they can still raise
        // and activate it.
        flags = SWP_SHOWWINDOW | placement | (child ? SWP_NOACTIVATE | SWP_NOZORDER : 0);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    // Sent before the change, and only when the visibility will differ.
    if (show != wasVisible) {
        Send(window, WM_SHOWWINDOW, show, 0);
        if (!table.Exists(window))
            return wasVisible;
    }
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, flags);
    if (!show && table.Exists(window)) {
        if (table.active() == window)
            ActivateOther(window);
        // Read after ActivateOther, which may have moved the focus already. Focus left inside a
        // hidden child goes to its parent; for a top-level window it is cleared.
        const HWND focus = table.focus();
        if (focus == window || table.IsDescendant(window, focus))
            SetFocus(child ? record->parent : 0);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    platform::WindowTable& table = Table();
    // The root's rectangle comes from the device's screen settings, not from the table.
    const auto screenRect = window == table.root() ? ScreenBounds() : table.ScreenRect(window);
    if (!screenRect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = *screenRect;
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    // The window's rectangle moved to 0, 0: 10, 20, 110, 70 becomes 0, 0, 100, 50.
    RECT bounds{};
    if (!GetWindowRect(window, &bounds))
        return FALSE;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = RECT{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    return TRUE;
}

namespace {

// Moves a point by the window's client origin, times direction; a point
// moved past a LONG's range stays at its end, as the table's positions do.
BOOL OffsetByClientOrigin(HWND window, POINT* point, int64_t direction)
{
    const auto origin = Table().ClientOrigin(window);
    if (!origin) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The 64-bit direction makes the whole sum 64-bit: 2147483640 plus 100 is 2147483740, which is
    // clamped to 2147483647.
    const auto moved = [direction](LONG at, LONG by) {
        return LONG(std::clamp<int64_t>(at + direction * by, INT32_MIN, INT32_MAX));
    };
    point->x = moved(point->x, origin->x);
    point->y = moved(point->y, origin->y);
    return TRUE;
}

} // namespace

BOOL ClientToScreen(HWND window, POINT* point)
{
    return OffsetByClientOrigin(window, point, 1);
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    return OffsetByClientOrigin(window, point, -1);
}

HWND WindowFromPoint(POINT point)
{
    return Table().FromPoint(point);
}
