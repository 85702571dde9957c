#include "ui/PageBuffers.h"

namespace {

// Rounds towards minus infinity, so that pages above the content number -1.
int FloorDivide(int value, int divisor)
{
    const int quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

void Rebase(PageBuffers::Page& page, int top)
{
    if (page.top == top)
        return;
    page.top = top;
    page.painted.clear();
}

} // namespace

void PageBuffers::Release()
{
    for (Page& page : pages_) {
        page.surface.Release();
        page.top = 0;
        page.painted.clear();
    }
}

void PageBuffers::ReleaseSurfaces()
{
    for (Page& page : pages_)
        page.surface.Release();
}

void PageBuffers::ClearPainted()
{
    for (Page& page : pages_)
        page.painted.clear();
}

void PageBuffers::Drop(int index)
{
    for (Page& page : pages_)
        page.painted.erase(index);
}

void PageBuffers::Draw(Surface& surface, int x, int y, int width, int height, int offset,
                       const Painter& paint)
{
    if (height <= 0 || width <= 0)
        return;
    for (Page& page : pages_) {
        if (page.surface.width() == uint32_t(width) && page.surface.height() == uint32_t(height))
            continue;
        page.surface.Release();
        page.painted.clear();
        if (!page.surface.Create(uint32_t(width), uint32_t(height)))
            return;
    }
    if (!pages_[0].surface.ddSurface() || !pages_[1].surface.ddSurface())
        return;
    const int number = FloorDivide(offset, height);
    const int pageTop = number * height;
    Page& current = pages_[size_t((number + 1) & 1)];
    Page& next = pages_[size_t(number & 1)];
    Rebase(current, pageTop);
    paint(current, offset, pageTop + height);
    const int within = offset - pageTop;
    Surface::Blit(surface, current.surface, x, y, width, height - within, 0, within);
    if (within == 0)
        return;
    const int nextTop = pageTop + height;
    Rebase(next, nextTop);
    paint(next, nextTop, offset + height);
    Surface::Blit(surface, next.surface, x, y + height - within, width, within, 0, 0);
}
