#include "platform/gdi/Raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace platform::raster {

namespace {

constexpr ptrdiff_t BytesPerPixel(PixelFormat format)
{
    return format == PixelFormat::Rgb565 ? 2 : 4;
}

uint8_t* PixelAt(const PixelTarget& target, int x, int y)
{
    return target.bits + ptrdiff_t(y) * target.pitch + ptrdiff_t(x) * BytesPerPixel(target.format);
}

uint32_t ToBgra(COLORREF colour)
{
    const uint32_t red = colour & 0xFF;
    const uint32_t green = (colour >> 8) & 0xFF;
    const uint32_t blue = (colour >> 16) & 0xFF;
    return blue | (green << 8) | (red << 16);
}

uint16_t BgraToRgb565(uint32_t pixel)
{
    const uint32_t blue = pixel & 0xFF;
    const uint32_t green = (pixel >> 8) & 0xFF;
    const uint32_t red = (pixel >> 16) & 0xFF;
    return ToRgb565(red | (green << 8) | (blue << 16));
}

// Pixels go through memcpy: a locked surface or a caller's buffer need not
// be aligned for wider loads.
void CopyPixel(uint8_t* to, PixelFormat toFormat, const uint8_t* from, PixelFormat fromFormat)
{
    if (toFormat == fromFormat) {
        std::memcpy(to, from, size_t(BytesPerPixel(toFormat)));
    } else if (toFormat == PixelFormat::Bgra32) {
        uint16_t in;
        std::memcpy(&in, from, sizeof in);
        const uint32_t out = ToBgra(FromRgb565(in));
        std::memcpy(to, &out, sizeof out);
    } else {
        uint32_t in;
        std::memcpy(&in, from, sizeof in);
        const uint16_t out = BgraToRgb565(in);
        std::memcpy(to, &out, sizeof out);
    }
}

void CopyRow(uint8_t* to, PixelFormat toFormat, const uint8_t* from, PixelFormat fromFormat, int count)
{
    if (toFormat == fromFormat) {
        std::memmove(to, from, size_t(count) * size_t(BytesPerPixel(toFormat)));
        return;
    }
    const ptrdiff_t toStep = BytesPerPixel(toFormat);
    const ptrdiff_t fromStep = BytesPerPixel(fromFormat);
    for (int i = 0; i < count; ++i)
        CopyPixel(to + i * toStep, toFormat, from + i * fromStep, fromFormat);
}

template <typename Pixel> void FillRows(const PixelTarget& target, const RECT& area, Pixel pixel)
{
    const size_t count = size_t(area.right - area.left);
    for (int y = area.top; y < area.bottom; ++y) {
        uint8_t* row = PixelAt(target, area.left, y);
        if (count > 0)
            std::memcpy(row, &pixel, sizeof pixel);
        // Doubling what is written already keeps the work in a few wide copies.
        for (size_t done = 1; done < count;) {
            const size_t step = std::min(done, count - done);
            std::memcpy(row + done * sizeof pixel, row, step * sizeof pixel);
            done += step;
        }
    }
}

// Equal sizes: row by row, in the order that reads every row of shared
// pixels before it is overwritten.
void CopyRows(const PixelTarget& to, const RECT& area, const PixelTarget& from, POINT source)
{
    const int count = area.right - area.left;
    const int rows = area.bottom - area.top;
    const bool upward = to.bits == from.bits && area.top > source.y;
    for (int i = 0; i < rows; ++i) {
        const int row = upward ? rows - 1 - i : i;
        CopyRow(PixelAt(to, area.left, area.top + row), to.format, PixelAt(from, source.x, source.y + row),
                from.format, count);
    }
}

// The source pixel under the centre of a destination pixel.
int NearestSource(int offset, int toSize, int fromStart, int fromSize)
{
    return fromStart + int((int64_t(2) * offset + 1) * fromSize / (int64_t(2) * toSize));
}

void Stretch(const PixelTarget& to, const RECT& area, const RECT& toRect, const PixelTarget& sourceTarget,
             const RECT& fromRect)
{
    // Stretching within the same pixels reads from a copy, as any row may
    // land on one still to be read.
    PixelTarget from = sourceTarget;
    std::vector<uint8_t> copy;
    if (to.bits == from.bits) {
        const ptrdiff_t rowBytes = ptrdiff_t(from.width) * BytesPerPixel(from.format);
        copy.resize(size_t(rowBytes) * size_t(from.height));
        for (int y = 0; y < from.height; ++y)
            std::memcpy(copy.data() + y * rowBytes, PixelAt(from, 0, y), size_t(rowBytes));
        from.bits = copy.data();
        from.pitch = rowBytes;
    }
    const int toWidth = toRect.right - toRect.left;
    const int toHeight = toRect.bottom - toRect.top;
    const int fromWidth = fromRect.right - fromRect.left;
    const int fromHeight = fromRect.bottom - fromRect.top;
    std::vector<int> columns(size_t(area.right - area.left));
    for (int x = area.left; x < area.right; ++x)
        columns[size_t(x - area.left)] = NearestSource(x - toRect.left, toWidth, fromRect.left, fromWidth);
    for (int y = area.top; y < area.bottom; ++y) {
        const int sourceY = NearestSource(y - toRect.top, toHeight, fromRect.top, fromHeight);
        if (sourceY < 0 || sourceY >= from.height)
            continue;
        for (int x = area.left; x < area.right; ++x) {
            const int sourceX = columns[size_t(x - area.left)];
            if (sourceX >= 0 && sourceX < from.width)
                CopyPixel(PixelAt(to, x, y), to.format, PixelAt(from, sourceX, sourceY), from.format);
        }
    }
}

} // namespace

RECT Intersect(const RECT& a, const RECT& b)
{
    const RECT result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    return IsEmpty(result) ? RECT{} : result;
}

bool IsEmpty(const RECT& rect)
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

RECT Offset(const RECT& rect, POINT by)
{
    const auto move = [](LONG value, LONG by) {
        return LONG(std::clamp<int64_t>(int64_t(value) + by, std::numeric_limits<LONG>::min(),
                                        std::numeric_limits<LONG>::max()));
    };
    return RECT{move(rect.left, by.x), move(rect.top, by.y), move(rect.right, by.x), move(rect.bottom, by.y)};
}

RECT Bounds(const PixelTarget& target)
{
    return RECT{0, 0, target.width, target.height};
}

void Fill(const PixelTarget& target, const RECT& rect, COLORREF colour)
{
    const RECT area = Intersect(Intersect(rect, target.clip), Bounds(target));
    if (IsEmpty(area))
        return;
    if (target.format == PixelFormat::Rgb565)
        FillRows(target, area, ToRgb565(colour));
    else
        FillRows(target, area, ToBgra(colour));
}

void Line(const PixelTarget& target, POINT from, POINT to, COLORREF colour)
{
    const RECT area = Intersect(target.clip, Bounds(target));
    const int64_t dx = int64_t(to.x) - from.x;
    const int64_t dy = int64_t(to.y) - from.y;
    const int64_t steps = std::max(std::abs(dx), std::abs(dy));
    if (IsEmpty(area) || steps == 0)
        return;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const int64_t major = alongX ? from.x : from.y;
    const int64_t minor = alongX ? from.y : from.x;
    const int64_t minorDelta = alongX ? dy : dx;
    const bool forward = (alongX ? dx : dy) > 0;
    const int64_t low = alongX ? area.left : area.top;
    const int64_t high = alongX ? area.right : area.bottom;
    const int64_t minorLow = alongX ? area.top : area.left;
    const int64_t minorHigh = alongX ? area.bottom : area.right;
    // The steps whose major coordinate lies within the area.
    const int64_t first = std::max<int64_t>(0, forward ? low - major : major - high + 1);
    const int64_t end = std::min(steps, forward ? high - major : major - low + 1);
    const uint16_t narrow = ToRgb565(colour);
    const uint32_t wide = ToBgra(colour);
    for (int64_t step = first; step < end; ++step) {
        // The nearest minor coordinate: floor((2 n + d) / 2d) for d > 0.
        const int64_t twice = 2 * step * minorDelta + steps;
        const int64_t offset = twice >= 0 ? twice / (2 * steps) : -((-twice + 2 * steps - 1) / (2 * steps));
        const int64_t across = minor + offset;
        if (across < minorLow || across >= minorHigh)
            continue;
        const int64_t along = forward ? major + step : major - step;
        const int x = int(alongX ? along : across);
        const int y = int(alongX ? across : along);
        const RECT pixel{x, y, x + 1, y + 1};
        if (target.format == PixelFormat::Rgb565)
            FillRows(target, pixel, narrow);
        else
            FillRows(target, pixel, wide);
    }
}

void Copy(const PixelTarget& to, const RECT& toRect, const PixelTarget& from, const RECT& fromRect)
{
    if (IsEmpty(toRect) || IsEmpty(fromRect))
        return;
    RECT area = Intersect(Intersect(toRect, to.clip), Bounds(to));
    const bool sameSize = toRect.right - toRect.left == fromRect.right - fromRect.left &&
                          toRect.bottom - toRect.top == fromRect.bottom - fromRect.top;
    if (!sameSize) {
        if (!IsEmpty(area))
            Stretch(to, area, toRect, from, fromRect);
        return;
    }
    const POINT shift{fromRect.left - toRect.left, fromRect.top - toRect.top};
    area = Intersect(area, Offset(Bounds(from), POINT{-shift.x, -shift.y}));
    if (!IsEmpty(area))
        CopyRows(to, area, from, POINT{area.left + shift.x, area.top + shift.y});
}

} // namespace platform::raster
