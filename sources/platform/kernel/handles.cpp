#include "platform/kernel/handles.h"

#include "platform/base/errors.h"
#include "platform/kernel/HandleTable.h"

BOOL CloseHandle(HANDLE handle)
{
    if (!platform::HandleTable::Instance().Remove(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
