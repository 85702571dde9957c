#include "image/PictureCanvas.h"

#include "app/Log.h"
#include "platform/base/errors.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// GDI refuses sides this long anyway; held there, a side cannot turn
// negative or wrap around in the header.
LONG Side(uint32_t side)
{
    return LONG(std::min<uint32_t>(side, INT32_MAX));
}

} // namespace

PictureCanvas::PictureCanvas(uint32_t width, uint32_t height) : rect_{0, 0, Side(width), Side(height)}
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = kBitmapInfoHeaderSize;
    info.bmiHeader.biWidth = rect_.right;
    info.bmiHeader.biHeight = -rect_.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_ = CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits_, 0, 0);
    if (!bitmap_) {
        WriteLogWarning(u"I::LIFII error (0x%x): can't create DIBSection (w=%d,h=%d)", GetLastError(), width,
                        height);
        return;
    }
    dc_ = CreateCompatibleDC(0);
    if (!dc_)
        return;
    selected_ = SelectObject(dc_, bitmap_);
    if (!selected_)
        return;
    SetBkColor(dc_, kWhite);
    ExtTextOutW(dc_, 0, 0, ETO_OPAQUE, &rect_, u"", 0, nullptr);
}

PictureCanvas::~PictureCanvas()
{
    if (selected_)
        SelectObject(dc_, selected_);
    if (dc_)
        DeleteDC(dc_);
    if (bitmap_)
        DeleteObject(bitmap_);
}
