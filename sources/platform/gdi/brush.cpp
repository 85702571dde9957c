#include "platform/gdi/gdi.h"

#include "platform/base/errors.h"
#include "platform/gdi/BrushObject.h"
#include "platform/gdi/StockObjects.h"

HBRUSH CreateSolidBrush(COLORREF colour)
{
    return platform::HandleTable::Instance().Add(platform::BrushObject::Solid(colour));
}

HBRUSH GetSysColorBrush(int index)
{
    const HBRUSH brush = platform::StockObjects::Instance().SysColorBrush(index);
    if (!brush)
        SetLastError(ERROR_INVALID_PARAMETER);
    return brush;
}

DWORD GetSysColor(int index)
{
    return platform::StockObjects::Instance().SysColor(index).value_or(0);
}
