/*
 * Moves the system task bar out of sight and back, and switches its disabled style on and off.
 * Each pair of calls shares one piece of state: a non-empty g_savedRect means there is a position
 * to return to, and g_disabled means the style was requested. Neither counts calls, so one
 * restoring call undoes several hiding ones.
 */
#include "app/TaskBar.h"

#include "app/ScreenMetrics.h"
#include "platform/kernel/ProcessState.h"
#include "platform/windows/window.h"

#include <algorithm>

namespace {

constexpr char16_t kTaskBarClass[] = u"HHTaskBar";
// Applies a changed style without moving, sizing or reordering the window.
// Nor may it activate the task bar: that would raise it over the program and
// make it the window in front, whose full-screen state then shows the
// input-panel button.
constexpr UINT kStyleChangeFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;

HWND g_taskBar = 0;
RECT g_savedRect{};
bool g_disabled = false;
platform::ProcessState::Holder g_taskBarReset([] {
    g_taskBar = 0;
    g_savedRect = {};
    g_disabled = false;
});

bool IsEmpty(const RECT& rect)
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// Rectangles that only share an edge do not intersect, so a bar starting exactly at the screen's
// right edge counts as off screen.
bool Intersects(const RECT& a, const RECT& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

void ChangeStyle(HWND window, DWORD add, DWORD remove)
{
    const auto style = DWORD(GetWindowLongW(window, GWL_STYLE));
    // Removal is applied last, so a bit given in both masks ends up cleared.
    SetWindowLongW(window, GWL_STYLE, LONG_PTR(LONG((style | add) & ~remove)));
    SetWindowPos(window, 0, 0, 0, 0, 0, kStyleChangeFlags);
}

} // namespace

namespace TaskBar {

HWND FindWindow()
{
    // The cached handle is checked each time, because the window may have been destroyed since and
    // another created.
    if (!g_taskBar || !IsWindow(g_taskBar))
        g_taskBar = FindWindowW(kTaskBarClass, nullptr);
    return g_taskBar;
}

void MoveOffScreen()
{
    const HWND window = FindWindow();
    RECT rect{};
    if (!window || !GetWindowRect(window, &rect))
        return;
    const ScreenMetrics& screen = GetScreenMetrics();
    // A bar already off screen is left alone, so its hidden position is not saved as the one to
    // restore.
    if (IsEmpty(rect) || !Intersects(rect, RECT{0, 0, screen.width, screen.height}))
        return;
    // Twice the longer side clears the screen in either orientation: on a 240 by 320 screen the
    // bar goes to x = 640.
    MoveWindow(window, 2 * screen.longerSide, 0, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    // Keeps the first position if the bar has come back and is moved away again before
    // RestorePosition.
    if (IsEmpty(g_savedRect))
        g_savedRect = rect;
}

void RestorePosition()
{
    const HWND window = FindWindow();
    if (!window || IsEmpty(g_savedRect))
        return;
    MoveWindow(window, g_savedRect.left, g_savedRect.top, g_savedRect.right - g_savedRect.left,
               g_savedRect.bottom - g_savedRect.top, FALSE);
    // Emptied so that a second restore does nothing and the next move saves a fresh position.
    g_savedRect = {};
    ShowWindow(window, SW_SHOW);
}

void Disable()
{
    const HWND window = FindWindow();
    if (g_disabled)
        return;
    g_disabled = true;
    if (window)
        ChangeStyle(window, WS_DISABLED, 0);
}

void Enable()
{
    const HWND window = FindWindow();
    if (!g_disabled)
        return;
    g_disabled = false;
    if (window)
        ChangeStyle(window, 0, WS_DISABLED);
}

} // namespace TaskBar
