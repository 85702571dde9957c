#include "platform/gdi/gdi.h"

#include "platform/base/errors.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/StockObjects.h"

#include <algorithm>
#include <cstring>

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer)
{
    const auto gdiObject = platform::HandleTable::Instance().Get<platform::GdiObject>(object);
    if (!gdiObject) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::span<const std::byte> record = gdiObject->Record();
    if (!buffer || size == 0)
        return int(record.size());
    const size_t count = std::min(record.size(), size_t(size));
    std::memcpy(buffer, record.data(), count);
    return int(count);
}

BOOL DeleteObject(HGDIOBJ object)
{
    auto& table = platform::HandleTable::Instance();
    const auto gdiObject = table.Get<platform::GdiObject>(object);
    if (!gdiObject) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (gdiObject->stock())
        return TRUE;
    if (gdiObject->selected()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!table.Remove(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HGDIOBJ GetStockObject(int index)
{
    if (const HGDIOBJ object = platform::StockObjects::Instance().Get(index))
        return object;
    SetLastError(index == DEFAULT_PALETTE ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return 0;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    const auto context = platform::HandleTable::Instance().Get<platform::DeviceContext>(dc);
    if (!context) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return context->Select(object);
}
