#include "platform/gdi/gdi.h"

#include "platform/base/errors.h"
#include "platform/gdi/BrushObject.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Raster.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

using platform::DeviceContext;
using platform::PixelTarget;

std::shared_ptr<DeviceContext> Context(HDC dc)
{
    return platform::HandleTable::Instance().Get<DeviceContext>(dc);
}

// Far coordinates are held to where the sum of a position and a size cannot
// overflow; no target is anywhere near as large.
RECT Area(int x, int y, int width, int height)
{
    const auto sum = [](int a, int b) {
        return LONG(std::clamp<int64_t>(int64_t(a) + b, std::numeric_limits<LONG>::min(),
                                        std::numeric_limits<LONG>::max()));
    };
    return RECT{x, y, sum(x, width), sum(y, height)};
}

bool NeedsSource(DWORD rop)
{
    return rop == SRCCOPY;
}

bool IsSimulated(DWORD rop)
{
    return rop == SRCCOPY || rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS;
}

// What SRCCOPY's siblings fill with; nothing for a hollow brush.
std::optional<COLORREF> FillColour(const DeviceContext& context, DWORD rop)
{
    if (rop == BLACKNESS)
        return RGB(0, 0, 0);
    if (rop == WHITENESS)
        return RGB(255, 255, 255);
    const auto brush = context.brush();
    return brush->hollow() ? std::nullopt : std::optional(brush->colour());
}

BOOL Blit(HDC dst, const RECT& to, HDC src, const RECT& from, DWORD rop)
{
    const auto target = Context(dst);
    if (!target)
        return FailWith(ERROR_INVALID_HANDLE, FALSE);
    const auto source = NeedsSource(rop) ? Context(src) : nullptr;
    if (NeedsSource(rop) && !source)
        return FailWith(ERROR_INVALID_HANDLE, FALSE);
    if (!IsSimulated(rop) || to.right < to.left || to.bottom < to.top || from.right < from.left ||
        from.bottom < from.top)
        return FailWith(ERROR_NOT_SUPPORTED, FALSE);

    PixelTarget pixels;
    std::shared_ptr<const void> hold;
    if (platform::raster::IsEmpty(to) || !target->Target(pixels, hold))
        return TRUE;
    const RECT at = platform::raster::Offset(to, pixels.origin);
    if (source) {
        PixelTarget sourcePixels;
        std::shared_ptr<const void> sourceHold;
        if (!source->Target(sourcePixels, sourceHold))
            return TRUE;
        const RECT sourceAt = platform::raster::Offset(from, sourcePixels.origin);
        target->ForEachPart(pixels, [&](const PixelTarget& part) {
            platform::raster::Copy(part, at, sourcePixels, sourceAt);
        });
    } else if (const auto colour = FillColour(*target, rop)) {
        target->ForEachPart(pixels,
                            [&](const PixelTarget& part) { platform::raster::Fill(part, at, *colour); });
    }
    target->Drawn();
    return TRUE;
}

} // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    return Blit(dst, Area(x, y, width, height), src, Area(srcX, srcY, width, height), rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop)
{
    return Blit(dst, Area(x, y, width, height), src, Area(srcX, srcY, srcWidth, srcHeight), rop);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    const auto context = Context(dc);
    if (!context)
        return FailWith(ERROR_INVALID_HANDLE, FALSE);
    const auto brushObject = platform::HandleTable::Instance().Get<platform::BrushObject>(brush);
    if (!brushObject)
        return FailWith(ERROR_INVALID_HANDLE, FALSE);
    if (!rect)
        return FailWith(ERROR_INVALID_PARAMETER, FALSE);
    PixelTarget pixels;
    std::shared_ptr<const void> hold;
    if (brushObject->hollow() || !context->Target(pixels, hold))
        return TRUE;
    const RECT at = platform::raster::Offset(*rect, pixels.origin);
    context->ForEachPart(
        pixels, [&](const PixelTarget& part) { platform::raster::Fill(part, at, brushObject->colour()); });
    context->Drawn();
    return TRUE;
}
