#include "platform/loader/shellfunctions.h"

#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/loader/ModuleTable.h"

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

HRESULT SHNotificationAdd(LPCVOID)
{
    if (SwitchedOff(SwitchableFunction::NotificationAdd))
        return 0;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return E_NOTIMPL;
}

BOOL PlayEventSound(LPCVOID)
{
    if (SwitchedOff(SwitchableFunction::PlayEventSound))
        return 0;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}
