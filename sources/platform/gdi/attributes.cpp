#include "platform/gdi/gdi.h"

#include "platform/base/errors.h"
#include "platform/gdi/DeviceContext.h"

#include <memory>

namespace {

std::shared_ptr<platform::DeviceContext> ContextOrInvalidHandle(HDC dc)
{
    auto context = platform::HandleTable::Instance().Get<platform::DeviceContext>(dc);
    if (!context)
        SetLastError(ERROR_INVALID_HANDLE);
    return context;
}

} // namespace

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    const auto context = ContextOrInvalidHandle(dc);
    return context ? context->SetTextColor(colour) : CLR_INVALID;
}

COLORREF GetTextColor(HDC dc)
{
    const auto context = ContextOrInvalidHandle(dc);
    return context ? context->textColor() : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    const auto context = ContextOrInvalidHandle(dc);
    return context ? context->SetBackgroundColor(colour) : CLR_INVALID;
}

COLORREF GetBkColor(HDC dc)
{
    const auto context = ContextOrInvalidHandle(dc);
    return context ? context->backgroundColor() : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode)
{
    const auto context = ContextOrInvalidHandle(dc);
    if (!context)
        return 0;
    if (mode != OPAQUE && mode != TRANSPARENT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return context->SetBackgroundMode(mode);
}

int GetBkMode(HDC dc)
{
    const auto context = ContextOrInvalidHandle(dc);
    return context ? context->backgroundMode() : 0;
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous)
{
    const auto context = ContextOrInvalidHandle(dc);
    if (!context)
        return FALSE;
    const POINT before = context->SetBrushOrigin(POINT{x, y});
    if (previous)
        *previous = before;
    return TRUE;
}
