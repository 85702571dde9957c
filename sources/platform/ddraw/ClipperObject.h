// A clipper: where drawing on the surfaces it is attached to may go, as a
// list of rectangles or as a window's rectangle on the screen.
#pragma once

#include "platform/ddraw/RefCounted.h"
#include "platform/ddraw/ddraw.h"

#include <mutex>
#include <optional>
#include <vector>

namespace platform {

class ClipperObject : public RefCounted<IDirectDrawClipper> {
public:
    HRESULT GetClipList(LPRECT rect, LPRGNDATA clipList, LPDWORD size) override;
    HRESULT GetHWnd(HWND* window) override;
    HRESULT SetClipList(LPRGNDATA clipList, DWORD flags) override;
    HRESULT SetHWnd(DWORD flags, HWND window) override;

    // The rectangles drawing may touch now: none for a window that is hidden
    // or gone; nothing at all when the clipper has neither list nor window.
    std::optional<std::vector<RECT>> Clip() const;

private:
    ~ClipperObject() override = default;

    mutable std::mutex mutex_;
    std::optional<std::vector<RECT>> list_;
    HWND window_ = 0;
};

} // namespace platform
