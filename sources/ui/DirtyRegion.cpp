#include "ui/DirtyRegion.h"

#include "app/ScreenMetrics.h"
#include "platform/kernel/ProcessState.h"
#include "ui/Display.h"
#include "ui/SkinElement.h"

#include <algorithm>
#include <vector>

namespace {

// Never destroyed: elements that live until exit still add their rectangles
// on the way out.
std::vector<RECT>& Rects()
{
    static auto* rects = new std::vector<RECT>;
    return *rects;
}

RECT g_clip{};
uint64_t g_paintCount = 0;
platform::ProcessState::Holder g_clipReset([] {
    Rects().clear();
    g_clip = {};
    g_paintCount = 0;
});

} // namespace

DirtyRegion::ScopedClip::ScopedClip(const RECT& clip) : saved_(g_clip)
{
    g_clip = clip;
}

DirtyRegion::ScopedClip::~ScopedClip()
{
    g_clip = saved_;
}

void DirtyRegion::Add(const RECT& rect)
{
    Rects().push_back(rect);
}

bool DirtyRegion::BeginPaint()
{
    std::vector<RECT>& rects = Rects();
    if (SkinElement::TakeRedrawRequests()) {
        Display* display = Display::Instance();
        if (display)
            display->SetClipRect(nullptr);
        if (display && display->backSurface().width() > 0)
            g_clip = {0, 0, LONG(display->backSurface().width()), LONG(display->backSurface().height())};
        else
            g_clip = {0, 0, GetScreenMetrics().width, GetScreenMetrics().height};
        rects.clear();
        ++g_paintCount;
        return true;
    }
    if (rects.empty())
        return false;
    // As the platform's UnionRect: an empty rectangle adds nothing.
    RECT bounds{};
    for (const RECT& rect : rects) {
        if (rect.right <= rect.left || rect.bottom <= rect.top)
            continue;
        if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) {
            bounds = rect;
            continue;
        }
        bounds.left = std::min(bounds.left, rect.left);
        bounds.top = std::min(bounds.top, rect.top);
        bounds.right = std::max(bounds.right, rect.right);
        bounds.bottom = std::max(bounds.bottom, rect.bottom);
    }
    g_clip = bounds;
    if (Display* display = Display::Instance())
        display->SetClipRect(&g_clip);
    rects.clear();
    ++g_paintCount;
    return true;
}

uint64_t DirtyRegion::PaintCount()
{
    return g_paintCount;
}

const RECT& DirtyRegion::ClipRect()
{
    return g_clip;
}

std::span<const RECT> DirtyRegion::Pending()
{
    return Rects();
}
