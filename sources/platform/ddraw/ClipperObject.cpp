#include "platform/ddraw/ClipperObject.h"

#include "platform/gdi/Raster.h"
#include "platform/windows/window.h"
#include "platform/windows/windowing.h"

#include <cstring>
#include <new>

namespace platform {

namespace {

// Far beyond any list the program makes, and small enough that the size of
// a region never overflows.
constexpr DWORD kMaxRectangles = 65536;

// Where a window shows on the screen, read without changing the last error.
std::vector<RECT> WindowClip(HWND window)
{
    const DWORD error = GetLastError();
    std::vector<RECT> shown = windowing::Table().VisibleRects(window);
    SetLastError(error);
    return shown;
}

} // namespace

std::optional<std::vector<RECT>> ClipperObject::Clip() const
{
    HWND window = 0;
    {
        std::lock_guard guard(mutex_);
        if (!window_)
            return list_;
        window = window_;
    }
    return WindowClip(window);
}

HRESULT ClipperObject::GetClipList(LPRECT rect, LPRGNDATA clipList, LPDWORD size)
{
    if (!size)
        return DDERR_INVALIDPARAMS;
    try {
        auto rectangles = Clip();
        if (!rectangles)
            return DDERR_NOCLIPLIST;
        if (rect) {
            std::erase_if(*rectangles, [&](RECT& each) {
                each = raster::Intersect(each, *rect);
                return raster::IsEmpty(each);
            });
        }
        const DWORD needed = kRgnDataHeaderSize + DWORD(rectangles->size() * sizeof(RECT));
        if (!clipList) {
            *size = needed;
            return DD_OK;
        }
        if (*size < needed)
            return DDERR_REGIONTOOSMALL;
        RGNDATAHEADER header{.dwSize = kRgnDataHeaderSize,
                             .iType = RDH_RECTANGLES,
                             .nCount = DWORD(rectangles->size()),
                             .nRgnSize = DWORD(rectangles->size() * sizeof(RECT)),
                             .rcBound = {}};
        for (size_t i = 0; i < rectangles->size(); ++i) {
            const RECT& each = (*rectangles)[i];
            header.rcBound = i == 0 ? each
                                    : RECT{std::min(header.rcBound.left, each.left),
                                           std::min(header.rcBound.top, each.top),
                                           std::max(header.rcBound.right, each.right),
                                           std::max(header.rcBound.bottom, each.bottom)};
        }
        std::memcpy(&clipList->rdh, &header, sizeof header);
        if (!rectangles->empty())
            std::memcpy(clipList->Buffer, rectangles->data(), rectangles->size() * sizeof(RECT));
        return DD_OK;
    } catch (const std::bad_alloc&) {
        return DDERR_OUTOFMEMORY;
    }
}

HRESULT ClipperObject::GetHWnd(HWND* window)
{
    if (!window)
        return DDERR_INVALIDPARAMS;
    std::lock_guard guard(mutex_);
    *window = window_;
    return DD_OK;
}

HRESULT ClipperObject::SetClipList(LPRGNDATA clipList, DWORD flags)
{
    if (flags != 0)
        return DDERR_INVALIDPARAMS;
    std::lock_guard guard(mutex_);
    if (window_)
        return DDERR_CLIPPERISUSINGHWND;
    if (!clipList) {
        list_.reset();
        return DD_OK;
    }
    RGNDATAHEADER header;
    std::memcpy(&header, &clipList->rdh, sizeof header);
    if (header.dwSize != kRgnDataHeaderSize || header.iType != RDH_RECTANGLES ||
        header.nCount > kMaxRectangles)
        return DDERR_INVALIDCLIPLIST;
    try {
        std::vector<RECT> rectangles(header.nCount);
        if (header.nCount > 0)
            std::memcpy(rectangles.data(), clipList->Buffer, header.nCount * sizeof(RECT));
        list_ = std::move(rectangles);
    } catch (const std::bad_alloc&) {
        return DDERR_OUTOFMEMORY;
    }
    return DD_OK;
}

HRESULT ClipperObject::SetHWnd(DWORD flags, HWND window)
{
    if (flags != 0 || (window && !IsWindow(window)))
        return DDERR_INVALIDPARAMS;
    std::lock_guard guard(mutex_);
    window_ = window;
    list_.reset();
    return DD_OK;
}

} // namespace platform
