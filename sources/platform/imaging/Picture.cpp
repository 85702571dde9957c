#include "platform/imaging/Picture.h"

#include <cstring>
#include <new>

namespace platform {

bool Picture::Allocate(UINT width, UINT height)
{
    bytes_.clear();
    width_ = height_ = 0;
    if (!Fits(width, height))
        return false;
    try {
        bytes_.assign(size_t(width) * height * 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

uint32_t Picture::Pixel(UINT x, UINT y) const
{
    uint32_t value;
    std::memcpy(&value, Row(y) + size_t(x) * 4, 4);
    return value;
}

void Picture::SetPixel(UINT x, UINT y, uint32_t argb)
{
    std::memcpy(Row(y) + size_t(x) * 4, &argb, 4);
}

} // namespace platform
