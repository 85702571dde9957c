/*
 * Registers, removes and looks up window classes in the calling process's class list, which
 * Local() reaches. The window table is asked only whether a class still has windows and what class
 * a window is of. Failures become the last error with a result of 0 or FALSE.
 */
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/kernel/process.h"
#include "platform/windows/window.h"
#include "platform/windows/windowing.h"

#include <algorithm>

using namespace platform::windowing;

ATOM RegisterClassW(const WNDCLASSW* windowClass)
{
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD error = NO_ERROR;
    const ATOM atom = Local().classes().Register(*windowClass, error);
    if (!atom)
        SetLastError(error);
    return atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    platform::ProcessWindows& local = Local();
    // The table is asked about the name kept in the class list, not about the caller's className.
    const auto name = local.classes().Name(className);
    if (!name) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Only this process's windows hold the class back. The check has to come before Unregister,
    // which would leave them without their class.
    if (local.table().HasWindowsOfClass(*name, local.processId())) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    local.classes().Unregister(className);
    return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* windowClass)
{
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto found = Local().classes().Find(className);
    if (!found) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *windowClass = *found;
    return TRUE;
}

int GetClassNameW(HWND window, LPWSTR name, int size)
{
    const auto record = Table().Facts(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!name || size <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // One place is kept for the closing null: class CAPEDIT with size 4 copies three characters,
    // sets name[3] to 0 and returns 3. The check above keeps size - 1 from going below 0.
    const size_t count = std::min(record->className.size(), size_t(size - 1));
    std::copy_n(record->className.begin(), count, name);
    name[count] = 0;
    return int(count);
}
