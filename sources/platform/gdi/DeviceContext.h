// A device context: where drawing goes, and the drawing state that goes with
// it. The drawing code reaches the pixels through Target and calls Drawn when
// it has finished, so that drawing on the screen shows.
#pragma once

#include "platform/gdi/PixelStore.h"
#include "platform/gdi/PixelTarget.h"
#include "platform/kernel/HandleTable.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

class BrushObject;
class GdiObject;
class PenObject;

class DeviceContext : public KernelObject {
public:
    enum class Kind { Window, Memory, Surface };

    // The screen's (window 0) or a window's, as GetDC and BeginPaint give.
    explicit DeviceContext(HWND window);
    // Draws into the bitmap selected into it.
    static std::shared_ptr<DeviceContext> Memory();
    // Draws into a DirectDraw surface's pixels.
    static std::shared_ptr<DeviceContext> OfSurface(std::shared_ptr<PixelStore> pixels);
    ~DeviceContext() override;

    Kind kind() const { return kind_; }
    // 0 for the whole screen and for contexts that are not a window's.
    HWND window() const { return window_; }
    // A window's context that BeginPaint gives draws only in the update
    // region it took, here in client coordinates.
    void LimitTo(const RECT& update);

    // The pixels to draw into now; false when the context has none (a memory
    // context without a bitmap, a window that is gone). The pixels stay valid
    // until the next Target on this context or its release.
    bool Target(PixelTarget& target) const;
    // The same, valid while hold is held.
    bool Target(PixelTarget& target, std::shared_ptr<const void>& hold) const;
    // Drawing into the pixels has finished: on the screen, counts a frame.
    // Releasing a context whose pixels were handed out does it too.
    void Drawn() const;
    // The parts of the target that drawing may touch: a window's context
    // draws only where the window showed on the screen when the context was
    // made, not over the windows above it.
    std::vector<RECT> Clips(const PixelTarget& target) const;
    // Runs draw once for each of those parts, with the part as its clip.
    template <typename Draw> void ForEachPart(const PixelTarget& target, Draw&& draw) const
    {
        for (const RECT& clip : Clips(target)) {
            PixelTarget part = target;
            part.clip = clip;
            draw(part);
        }
    }

    HFONT font() const;
    COLORREF textColor() const;
    COLORREF backgroundColor() const;
    // OPAQUE or TRANSPARENT.
    int backgroundMode() const;
    std::shared_ptr<BrushObject> brush() const;
    std::shared_ptr<PenObject> pen() const;

    // Selects a font, brush, pen or bitmap and gives the handle of the one of its
    // kind selected before; 0 with the last error set when it cannot be.
    HGDIOBJ Select(HGDIOBJ object);
    // Each gives the previous value.
    COLORREF SetTextColor(COLORREF colour);
    COLORREF SetBackgroundColor(COLORREF colour);
    // OPAQUE or TRANSPARENT only.
    int SetBackgroundMode(int mode);
    POINT SetBrushOrigin(POINT origin);
    // The current position that lines start from; (0, 0) at first.
    POINT MoveTo(POINT position);

private:
    struct Selected {
        HGDIOBJ handle = 0;
        std::shared_ptr<GdiObject> object;
    };

    DeviceContext(Kind kind, HWND window, std::shared_ptr<PixelStore> pixels);
    bool View(PixelTarget& target, std::shared_ptr<const void>& hold) const;
    bool PlaceOnWindow(PixelTarget& target) const;

    const Kind kind_;
    const HWND window_;
    // The screen or the surface; a memory context's come from its bitmap.
    const std::shared_ptr<PixelStore> pixels_;
    // Where a window's context may draw on the screen, as its window stood
    // at rect.
    struct Shows {
        RECT rect;
        std::vector<RECT> rects;
    };
    mutable std::optional<Shows> shows_;
    std::optional<RECT> update_;
    mutable std::mutex mutex_;
    Selected font_;
    Selected brush_;
    Selected pen_;
    Selected bitmap_;
    mutable std::shared_ptr<const void> held_;
    // Pixels were handed out and Drawn has not come since.
    mutable bool drawing_ = false;
    COLORREF textColor_ = 0x000000;
    COLORREF backgroundColor_ = 0xFFFFFF;
    int backgroundMode_ = 2;
    POINT brushOrigin_{0, 0};
    POINT position_{0, 0};
};

} // namespace platform
