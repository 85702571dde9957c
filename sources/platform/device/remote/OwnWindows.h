// What this process knows for sure of its own windows: a copy of each one's
// facts, as the device service pushes every change to them, made by any
// process. The service pushes in the order its table made the changes, and a
// request of this process returns once the pushes its answer made are taken
// (see DeviceLink), so the copy is never behind a change this process made;
// one another process made reaches the copy before anything that process
// tells this one after it. A window missing from the copy is another
// process's or gone: the table is asked. A title too long to push is left
// out of the copy (the window's facts are then asked for whole), the rest
// of that window's facts kept.
#pragma once

#include "platform/device/wire/WireReader.h"
#include "platform/windows/WindowRecord.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace platform {

class OwnWindows {
public:
    bool Has(HWND window) const;
    // Nothing for a window whose title the copy lacks.
    std::optional<WindowFacts> Find(HWND window) const;
    std::optional<WindowThread> Thread(HWND window) const;
    // Whether the window and its ancestors up to root are shown; nothing when
    // the window or an ancestor is not in the copy.
    std::optional<bool> IsVisible(HWND window, HWND root) const;
    // As the table gives them (WindowTable::ScreenRect, ClientOrigin); nothing
    // when the window or an ancestor is not in the copy.
    std::optional<RECT> ScreenRect(HWND window, HWND root) const;
    std::optional<POINT> ClientOrigin(HWND window, HWND root) const;

    // A window-service push, the reader standing at its kind: false, and the
    // reader left as it was, for a push the copy does not take. A push it
    // takes that cannot be read empties the copy, which can no longer be
    // trusted.
    bool Follow(wire::WireReader& push);
    // The device is gone: the copy knows nothing any more.
    void Clear();

private:
    struct ScreenOffset {
        int64_t x = 0;
        int64_t y = 0;
    };
    // Where the window's client area lies on the screen, summed without
    // limit; under mutex_.
    std::optional<ScreenOffset> OriginLocked(HWND window, HWND root) const;

    struct Copy {
        WindowFacts facts;
        bool titled = true;
    };

    mutable std::mutex mutex_;
    std::unordered_map<HWND, Copy> windows_;
};

} // namespace platform
