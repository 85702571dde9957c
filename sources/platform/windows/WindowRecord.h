// One window as the device's window table holds it. There are no non-client
// areas, so a window's client area is its whole rectangle: a child's rectangle
// is relative to its parent's top-left corner, a top-level window's is in
// screen coordinates. Visible and enabled are the WS_VISIBLE and WS_DISABLED
// bits of the style.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A thread of one of the device's processes.
struct WindowThread {
    DWORD processId = 0;
    DWORD threadId = 0;

    auto operator<=>(const WindowThread&) const = default;
};

// A window procedure as the device knows it: the thread that runs it and its
// address in that thread's process. Address 0 stands for the window's own
// procedure, the one its process keeps for it.
struct HostedProcedure {
    WindowThread host;
    uint64_t address = 0;

    auto operator<=>(const HostedProcedure&) const = default;
};

// What the table holds of a window that only calls on the window change:
// what its own process may keep a copy of (see RemoteWindowTable).
struct WindowFacts {
    HWND handle = 0;
    std::u16string className;
    std::u16string title;
    RECT rect{};
    DWORD style = 0;
    DWORD exStyle = 0;
    // GWL_ID: a child's identifier (the menu argument of CreateWindowExW).
    UINT_PTR id = 0;
    // The table's root for a top-level window.
    HWND parent = 0;
    // Top-level windows only.
    HWND owner = 0;
    DWORD threadId = 0;
    DWORD processId = 0;

    bool operator==(const WindowFacts& other) const
    {
        const auto same = [](const RECT& a, const RECT& b) {
            return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        };
        return handle == other.handle && className == other.className && title == other.title &&
               same(rect, other.rect) && style == other.style && exStyle == other.exStyle && id == other.id &&
               parent == other.parent && owner == other.owner && threadId == other.threadId &&
               processId == other.processId;
    }
};

// The rest changes with other windows (children, the z-order), with painting
// or with other processes' procedures.
struct WindowRecord : WindowFacts {
    // The top of the z-order first.
    std::vector<HWND> children;
    // The bounding rectangle of the update region, in client coordinates.
    RECT update{};
    bool erase = false;
    bool destroying = false;
    // The procedures set on the window that its own process does not run
    // itself, oldest first; the last one is current. Empty while the window's
    // own procedure is current.
    std::vector<HostedProcedure> procedures;
};

// Whether a window may have the rectangle: the platform gives a window's width
// and height as LONGs (GetClientRect, WM_SIZE), so the table refuses a
// rectangle whose extent a LONG cannot hold.
constexpr bool FitsWindow(const RECT& rect)
{
    const auto fits = [](int64_t extent) { return extent >= INT32_MIN && extent <= INT32_MAX; };
    return fits(int64_t(rect.right) - rect.left) && fits(int64_t(rect.bottom) - rect.top);
}

} // namespace platform
