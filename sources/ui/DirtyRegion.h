// The parts of the screen that changed since the last paint, and the clip
// rectangle of the paint in progress. Rectangles are in screen coordinates and
// kept as they come; a paint covers their union. One set for the program,
// used by the user-interface thread only.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <span>

class DirtyRegion {
public:
    // While it lives, the clip is the given rectangle: a tree drawn into a
    // surface of its own is clipped by that surface, not by the screen's
    // paint.
    class ScopedClip {
    public:
        explicit ScopedClip(const RECT& clip);
        ~ScopedClip();
        ScopedClip(const ScopedClip&) = delete;
        ScopedClip& operator=(const ScopedClip&) = delete;

    private:
        RECT saved_;
    };

    static void Add(const RECT& rect);
    // Starts a paint and clears the redraw request. A full redraw clips to
    // the whole display; otherwise the clip is the union of the rectangles,
    // handed to the display. False when there is nothing to paint. The
    // rectangles are forgotten either way.
    static bool BeginPaint();
    // How many paints have begun with something to paint.
    static uint64_t PaintCount();
    // What the paint in progress may touch; elements outside it are skipped.
    static const RECT& ClipRect();
    // The rectangles waiting for the next paint.
    static std::span<const RECT> Pending();
};
