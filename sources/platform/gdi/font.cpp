#include "platform/gdi/gdi.h"

#include "platform/base/errors.h"
#include "platform/gdi/FontObject.h"

#include <algorithm>
#include <cstring>

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return platform::HandleTable::Instance().Add(std::make_shared<platform::FontObject>(*font));
}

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
    if (!table.Get<platform::GdiObject>(object) || !table.Remove(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
