/*
 * Answers questions about this process's windows from pushed copies of their facts, without a
 * request. Follow adds, replaces or removes copies under the mutex, and the queries read them
 * under the same mutex, so each sees one consistent state. Visibility and position are found by
 * climbing parent links up to the root, and a missing copy on the way yields no value instead of a
 * guess.
 */
#include "platform/device/remote/OwnWindows.h"

#include "platform/device/wire/WindowWire.h"
#include "platform/windows/SaturatedCoordinate.h"
#include "platform/windows/window.h"

#include <algorithm>

namespace platform {

bool OwnWindows::Has(HWND window) const
{
    std::lock_guard held(mutex_);
    return windows_.contains(window);
}

std::optional<WindowFacts> OwnWindows::Find(HWND window) const
{
    std::lock_guard held(mutex_);
    const auto it = windows_.find(window);
    // A copy that came as UntitledFacts counts as missing here, while the thread, visibility and
    // position queries still use it.
    return it == windows_.end() || !it->second.titled ? std::nullopt : std::optional(it->second.facts);
}

std::optional<WindowThread> OwnWindows::Thread(HWND window) const
{
    std::lock_guard held(mutex_);
    const auto it = windows_.find(window);
    if (it == windows_.end())
        return std::nullopt;
    return WindowThread{it->second.facts.processId, it->second.facts.threadId};
}

std::optional<bool> OwnWindows::IsVisible(HWND window, HWND root) const
{
    std::lock_guard held(mutex_);
    // The root, which no program sees, is always shown.
    for (HWND at = window; at != root;) {
        const auto it = windows_.find(at);
        if (it == windows_.end())
            return std::nullopt;
        // The first hidden window decides, so the result can be false even when a copy further up
        // is missing.
        if (!(it->second.facts.style & WS_VISIBLE))
            return false;
        at = it->second.facts.parent;
    }
    return true;
}

std::optional<RECT> OwnWindows::ScreenRect(HWND window, HWND root) const
{
    std::lock_guard held(mutex_);
    const auto origin = OriginLocked(window, root);
    if (!origin)
        return std::nullopt;
    const RECT& rect = windows_.at(window).facts.rect;
    // A window's rectangle is relative to its parent. With the parent at (100, 50) under the root,
    // a child of (10, 20, 60, 40) has its origin at (110, 70) and yields (110, 70, 160, 90). The
    // sums are 64-bit and brought into coordinate range only at the end, so no intermediate step
    // overflows.
    return RECT{Saturated(origin->x), Saturated(origin->y),
                Saturated(origin->x + (int64_t(rect.right) - rect.left)),
                Saturated(origin->y + (int64_t(rect.bottom) - rect.top))};
}

std::optional<POINT> OwnWindows::ClientOrigin(HWND window, HWND root) const
{
    std::lock_guard held(mutex_);
    const auto origin = OriginLocked(window, root);
    if (!origin)
        return std::nullopt;
    // The same point as the corner in ScreenRect: the client area is taken to start at the
    // window's own corner.
    return POINT{Saturated(origin->x), Saturated(origin->y)};
}

// Adds up the left and top of the window and each ancestor below the root, unsaturated. The caller
// must hold the mutex.
std::optional<OwnWindows::ScreenOffset> OwnWindows::OriginLocked(HWND window, HWND root) const
{
    ScreenOffset origin;
    for (HWND at = window; at != root;) {
        const auto it = windows_.find(at);
        if (it == windows_.end())
            return std::nullopt;
        origin.x += it->second.facts.rect.left;
        origin.y += it->second.facts.rect.top;
        at = it->second.facts.parent;
    }
    return origin;
}

bool OwnWindows::Follow(wire::WireReader& push)
{
    // Read through a copy, so that a push of another kind can be passed on to the next reader
    // untouched.
    wire::WireReader reader = push;
    uint8_t kind = 0;
    if (!reader.U8(kind))
        return false;
    const bool untitled = kind == uint8_t(wire::WindowPush::UntitledFacts);
    if (kind == uint8_t(wire::WindowPush::Facts) || untitled) {
        WindowFacts facts;
        const bool read = wire::ReadFacts(reader, facts) && reader.AtEnd();
        std::lock_guard held(mutex_);
        if (read) {
            // Taken before the move: the right side of the assignment is evaluated first, so the
            // key would otherwise be read from facts already moved from.
            const HWND handle = facts.handle;
            windows_[handle] = Copy{.facts = std::move(facts), .titled = !untitled};
        } else
            windows_.clear();
        return true;
    }
    if (kind == uint8_t(wire::WindowPush::Forget)) {
        HWND window = 0;
        // An unreadable push does not tell which window it was about, so any copy might be out of
        // date and all of them are dropped.
        const bool read = reader.U32(window) && reader.AtEnd();
        std::lock_guard held(mutex_);
        if (read)
            windows_.erase(window);
        else
            windows_.clear();
        return true;
    }
    return false;
}

void OwnWindows::Clear()
{
    std::lock_guard held(mutex_);
    windows_.clear();
}

} // namespace platform
