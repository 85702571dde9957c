#include "platform/gdi/gdi.h"

#include "platform/base/errors.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PenObject.h"
#include "platform/gdi/Raster.h"

#include <memory>

HPEN CreatePen(int style, int width, COLORREF colour)
{
    if (style == PS_NULL)
        return platform::HandleTable::Instance().Add(platform::PenObject::Null());
    if (style != PS_SOLID || width < 0 || width > 1) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    return platform::HandleTable::Instance().Add(platform::PenObject::Solid(colour, width));
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    const auto context = platform::HandleTable::Instance().Get<platform::DeviceContext>(dc);
    if (!context) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const POINT before = context->MoveTo(POINT{x, y});
    if (previous)
        *previous = before;
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    const auto context = platform::HandleTable::Instance().Get<platform::DeviceContext>(dc);
    if (!context) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const POINT from = context->MoveTo(POINT{x, y});
    const auto pen = context->pen();
    platform::PixelTarget pixels;
    std::shared_ptr<const void> hold;
    if (pen->null() || !context->Target(pixels, hold))
        return TRUE;
    // The two ends as one rectangle's corners, so that far coordinates
    // saturate rather than overflow on their way into the target.
    const RECT ends = platform::raster::Offset(RECT{from.x, from.y, x, y}, pixels.origin);
    context->ForEachPart(pixels, [&](const platform::PixelTarget& part) {
        platform::raster::Line(part, POINT{ends.left, ends.top}, POINT{ends.right, ends.bottom},
                               pen->colour());
    });
    context->Drawn();
    return TRUE;
}
