#include "platform/imaging/PicturePainter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

BYTE Mix(UINT source, UINT target, UINT alpha)
{
    return BYTE((source * alpha + target * (255 - alpha) + 127) / 255);
}

// The fourth byte becomes the coverage of what lies there now, the picture
// over what was there: a picture drawn into a cleared 32-bit bitmap keeps
// its transparency, which is how the program takes pictures with alpha out
// of the imaging component.
void BlendBgra(const BYTE* source, BYTE* target)
{
    const UINT alpha = source[3];
    for (int channel = 0; channel < 3; ++channel)
        target[channel] = Mix(source[channel], target[channel], alpha);
    target[3] = BYTE(alpha + (target[3] * (255 - alpha) + 127) / 255);
}

// The target's 5-6-5 pixels widen by shifting, as the rest of GDI does.
void Blend565(const BYTE* source, BYTE* target)
{
    const UINT alpha = source[3];
    uint16_t pixel;
    std::memcpy(&pixel, target, 2);
    const UINT blue = Mix(source[0], (pixel & 0x1F) << 3, alpha);
    const UINT green = Mix(source[1], ((pixel >> 5) & 0x3F) << 2, alpha);
    const UINT red = Mix(source[2], (pixel >> 11) << 3, alpha);
    pixel = uint16_t(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
    std::memcpy(target, &pixel, 2);
}

} // namespace

HRESULT PicturePainter::Paint(const Picture& picture, SourceRegion region, const RECT& destination) const
{
    const int64_t width = int64_t(destination.right) - destination.left;
    const int64_t height = int64_t(destination.bottom) - destination.top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return S_OK;
    // Where the destination lies in the target, and the part of it that may
    // be touched; wide arithmetic, as a destination may reach far outside.
    const int64_t left = int64_t(destination.left) + target_.origin.x;
    const int64_t top = int64_t(destination.top) + target_.origin.y;
    const int64_t visibleLeft = std::max<int64_t>({left, target_.clip.left, 0});
    const int64_t visibleTop = std::max<int64_t>({top, target_.clip.top, 0});
    const int64_t visibleRight = std::min<int64_t>({left + width, target_.clip.right, target_.width});
    const int64_t visibleBottom = std::min<int64_t>({top + height, target_.clip.bottom, target_.height});
    if (visibleLeft >= visibleRight || visibleTop >= visibleBottom)
        return S_OK;
    const RECT window = {LONG(visibleLeft - left), LONG(visibleTop - top), LONG(visibleRight - left),
                         LONG(visibleBottom - top)};
    Picture part;
    if (!Resampler(picture, region, UINT(width), UINT(height), InterpolationHintDefault).Render(window, part))
        return E_OUTOFMEMORY;
    Blend(part, LONG(visibleLeft), LONG(visibleTop));
    return S_OK;
}

void PicturePainter::Blend(const Picture& part, LONG left, LONG top) const
{
    const bool wide = target_.format == PixelFormat::Bgra32;
    const size_t size = wide ? 4 : 2;
    for (UINT y = 0; y < part.height(); ++y) {
        const BYTE* source = part.Row(y);
        BYTE* target = target_.bits + (top + LONG(y)) * target_.pitch + left * ptrdiff_t(size);
        for (UINT x = 0; x < part.width(); ++x, source += 4, target += size) {
            if (source[3] == 0)
                continue;
            if (wide)
                BlendBgra(source, target);
            else
                Blend565(source, target);
        }
    }
}

} // namespace platform
