// Two off-screen surfaces of a scrolling control's size, each holding one
// page (a control height) of content: the page under the offset and the
// next one, alternating by the parity of the page. What a buffer holds is
// painted once, until it is dropped or the buffer moves to another page, so
// a pass that only scrolls copies the buffers.
#pragma once

#include "ui/Surface.h"

#include <array>
#include <functional>
#include <set>

class PageBuffers {
public:
    struct Page {
        Surface surface;
        // The content offset of the buffer's first row.
        int top = 0;
        // What the control has painted into it, by its own numbering.
        std::set<int> painted;
    };
    // Paints the content [from, to) into the page that the buffer holds.
    using Painter = std::function<void(Page& page, int from, int to)>;

    // Surfaces released, page tops 0, nothing painted.
    void Release();
    // Only the surfaces: a hidden control gives them up.
    void ReleaseSurfaces();
    void ClearPainted();
    // One entry is painted again on the next Draw.
    void Drop(int index);

    // Copies the content from offset down one control height to (x, y) of
    // surface, painting first what the buffers lack; nothing when a buffer
    // cannot be made.
    void Draw(Surface& surface, int x, int y, int width, int height, int offset, const Painter& paint);

private:
    std::array<Page, 2> pages_;
};
