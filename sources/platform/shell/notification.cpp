/*
 * Removes a notification from the registry's store by class id and id.
 */
#include "platform/shell/notification.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/shell/ShellNotificationStore.h"

LRESULT SHNotificationRemove(const CLSID* clsid, DWORD id)
{
    if (!clsid || id == 0)
        return ERROR_INVALID_PARAMETER;
    // A GUID in braces takes 38 characters, plus the terminator.
    WCHAR classId[39] = {};
    StringFromGUID2(*clsid, classId, 39);
    return platform::ShellNotificationStore(platform::Device::Current().registry()).Remove(classId, id);
}
