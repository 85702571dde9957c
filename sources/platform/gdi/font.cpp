#include "platform/gdi/gdi.h"

#include "platform/base/errors.h"
#include "platform/gdi/FontObject.h"

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return platform::HandleTable::Instance().Add(std::make_shared<platform::FontObject>(*font));
}
