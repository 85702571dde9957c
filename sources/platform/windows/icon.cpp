/*
 * Gives the calling program's own module a handle for its application icon and refuses other
 * requests with an error that tells why.
 */
#include "platform/windows/icon.h"

#include "platform/base/errors.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/process.h"

#include <cstdint>

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    if (instance == 0) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return 0;
    }
    if (instance != GetModuleHandleW(nullptr)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    // The name is a resource number carried in the pointer and is never read as text.
    if (reinterpret_cast<uintptr_t>(name) != kApplicationIconResource) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    static const HICON icon = platform::HandleTable::NewValue();
    return icon;
}
