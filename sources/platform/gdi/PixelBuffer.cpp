#include "platform/gdi/PixelBuffer.h"

#include <new>

namespace platform {

std::shared_ptr<PixelBuffer> PixelBuffer::Create(int width, int height, PixelFormat format, RowOrder order,
                                                 size_t rowAlignment)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    const size_t bytesPerPixel = format == PixelFormat::Rgb565 ? 2 : 4;
    if (size_t(width) * size_t(height) * bytesPerPixel > kMaxBytes)
        return nullptr;
    try {
        return std::make_shared<PixelBuffer>(width, height, format, order, rowAlignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

size_t Stride(int width, PixelFormat format, size_t rowAlignment)
{
    const size_t bytes = size_t(width) * (format == PixelFormat::Rgb565 ? 2 : 4);
    return rowAlignment > 1 ? (bytes + rowAlignment - 1) / rowAlignment * rowAlignment : bytes;
}

} // namespace

PixelBuffer::PixelBuffer(int width, int height, PixelFormat format, RowOrder order, size_t rowAlignment)
    : width_(width), height_(height), format_(format), order_(order),
      stride_(Stride(width, format, rowAlignment)), bytes_(stride_ * size_t(height))
{
}

bool PixelBuffer::View(PixelTarget& target, std::shared_ptr<const void>& hold)
{
    const bool bottomUp = order_ == RowOrder::BottomUp;
    target = PixelTarget{.bits = bottomUp ? bytes_.data() + stride_ * size_t(height_ - 1) : bytes_.data(),
                         .width = width_,
                         .height = height_,
                         .pitch = bottomUp ? -ptrdiff_t(stride_) : ptrdiff_t(stride_),
                         .format = format_,
                         .clip = RECT{0, 0, width_, height_},
                         .origin = POINT{0, 0}};
    hold = shared_from_this();
    return true;
}

} // namespace platform
