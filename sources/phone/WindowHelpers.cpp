/*
 * Answers questions about windows by walking the window manager's own links: previous and next
 * sibling, first child and owner. The lists are snapshots, so a window in them may be gone by the
 * time it is used. The child chain search builds on the child list and the class name lookup, and
 * can start from a list the caller has already read.
 */
#include "phone/WindowHelpers.h"

#include "app/ScreenMetrics.h"
#include "platform/shell/shell.h"
#include "platform/windows/window.h"

#include <algorithm>

namespace {

// Class names are at most this long on the device.
constexpr int kClassNameSize = 256;

} // namespace

bool IsWindowAboveDesktop(HWND window)
{
    const HWND desktop = GetDesktopWindow();
    if (!window || !desktop)
        return false;
    // The walk starts one step above the desktop, so the desktop window itself gives false.
    for (HWND above = GetWindow(desktop, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        if (above == window)
            return true;
    }
    return false;
}

std::u16string WindowClassName(HWND window)
{
    WCHAR name[kClassNameSize] = {};
    const int length = GetClassNameW(window, name, kClassNameSize);
    // A failed call returns 0 and so gives an empty name, which HasWindowClass matches only
    // against an empty class.
    return std::u16string(name, size_t(std::max(length, 0)));
}

bool HasWindowClass(HWND window, std::u16string_view className)
{
    return WindowClassName(window) == className;
}

std::vector<HWND> ChildWindows(HWND window)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND top, LPARAM list) -> BOOL {
            // The lambda captures nothing, as a plain callback must, so the list travels through
            // the LPARAM. Returning TRUE keeps the enumeration going.
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(top);
            return TRUE;
        },
        LPARAM(&windows));
    return windows;
}

std::vector<ClassedWindow> ClassedChildWindows(HWND window)
{
    std::vector<ClassedWindow> children;
    for (const HWND child : ChildWindows(window))
        children.push_back({.window = child, .className = WindowClassName(child)});
    return children;
}

bool HasChildChain(HWND window, std::initializer_list<std::u16string_view> classes)
{
    return HasChildChain(ClassedChildWindows(window), classes);
}

bool HasChildChain(std::span<const ClassedWindow> children,
                   std::initializer_list<std::u16string_view> classes)
{
    // An empty chain asks for nothing and holds even for a window without children.
    if (classes.size() == 0)
        return true;
    std::vector<HWND> level;
    for (const ClassedWindow& child : children) {
        if (child.className == *classes.begin())
            level.push_back(child.window);
    }
    for (auto className = std::next(classes.begin()); !level.empty() && className != classes.end();
         ++className) {
        // All matches of a level are kept, not just the first: if two children have the first
        // class and only the second of them has a child of the next class, the chain is still
        // found.
        std::vector<HWND> next;
        for (const HWND parent : level) {
            for (const HWND child : ChildWindows(parent)) {
                if (HasWindowClass(child, *className))
                    next.push_back(child);
            }
        }
        level = std::move(next);
    }
    return !level.empty();
}

bool IsOwnedBy(HWND window, HWND owner)
{
    // The chain is short on the device; the bound only guards against a loop.
    constexpr int kLongestChain = 32;
    HWND step = window;
    for (int depth = 0; depth < kLongestChain && step; ++depth) {
        // Stepping before comparing means that a window does not count as its own owner.
        step = GetWindow(step, GW_OWNER);
        if (step && step == owner)
            return true;
    }
    return false;
}

HWND FindMenuBar(HWND window)
{
    return IsWindow(window) ? SHFindMenuBar(window) : 0;
}

int OffScreenCoordinate()
{
    // Refreshed first, so a changed screen size is taken into account; 240 by 320 gives 320.
    UpdateScreenMetrics();
    return GetScreenMetrics().longerSide;
}

void MoveWindowTo(HWND window, int coordinate)
{
    SetWindowPos(window, 0, coordinate, coordinate, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool RectContainsPoint(const RECT& rect, int x, int y)
{
    // The right and bottom edges are outside, so rectangles that touch share no point: 0 to 10
    // holds 9 but not 10.
    return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
}
