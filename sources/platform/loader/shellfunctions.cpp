/*
 * Implements the switchable shell functions under their declared names. Each first reads its code
 * word from the module table, and returns 0 before it looks at its arguments if the program has
 * patched in the return instruction.
 */
#include "platform/loader/shellfunctions.h"

#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/device/Clock.h"
#include "platform/device/Device.h"
#include "platform/loader/ModuleTable.h"
#include "platform/shell/ShellNotificationStore.h"

using platform::ModuleTable;
using platform::SwitchableFunction;

namespace {

bool SwitchedOff(SwitchableFunction function)
{
    return ModuleTable::CodeWord(function) == kReturnInstruction;
}

} // namespace

HRESULT SHBoxEx(LPCVOID)
{
    if (SwitchedOff(SwitchableFunction::BoxEx))
        return 0;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return E_NOTIMPL;
}

HRESULT SHNotificationAdd(const SHNOTIFICATIONDATA* notification)
{
    if (SwitchedOff(SwitchableFunction::NotificationAdd))
        return 0;
    // The size is checked before the other fields are used, and id 0 is refused.
    if (!notification || notification->cbStruct != kShellNotificationDataSize || notification->dwID == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return E_INVALIDARG;
    }
    // A GUID in braces takes 38 characters (32 digits, 4 hyphens, 2 braces) plus the terminator.
    WCHAR classId[39] = {};
    StringFromGUID2(notification->clsid, classId, 39);
    platform::Device& device = platform::Device::Current();
    // Null title or text is stored as an empty string.
    const LONG status = platform::ShellNotificationStore(device.registry())
                            .Add({.classId = classId,
                                  .id = notification->dwID,
                                  .title = notification->pszTitle ? notification->pszTitle : u"",
                                  .text = notification->pszHTML ? notification->pszHTML : u"",
                                  .time = device.clock().SystemTime()});
    if (status != ERROR_SUCCESS) {
        SetLastError(DWORD(status));
        // Wraps the Win32 code as a failure HRESULT: 5 becomes 0x80070005.
        return HRESULT_FROM_WIN32(status);
    }
    return S_OK;
}

BOOL PlayEventSound(LPCVOID)
{
    // This 0 equals the FALSE below; only the last error tells them apart.
    if (SwitchedOff(SwitchableFunction::PlayEventSound))
        return 0;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}
