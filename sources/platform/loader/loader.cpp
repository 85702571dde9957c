/*
 * Passes the platform's calls on to the shared module table and turns its error results into the
 * last error, which these functions set only on failure.
 */
#include "platform/loader/loader.h"

#include "platform/base/errors.h"
#include "platform/loader/ModuleTable.h"

using platform::ModuleTable;

HMODULE LoadLibraryW(LPCWSTR fileName)
{
    // An empty name must stop here: LibraryPath would make it "\Windows\.dll".
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD error = ERROR_SUCCESS;
    const HMODULE module = ModuleTable::Instance().Load(fileName, error);
    if (!module)
        SetLastError(error);
    return module;
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName)
{
    DWORD error = ERROR_SUCCESS;
    const FARPROC address = ModuleTable::Instance().Lookup(module, procName, error);
    if (!address)
        SetLastError(error);
    return address;
}

BOOL FreeLibrary(HMODULE module)
{
    if (ModuleTable::Instance().Free(module))
        return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
