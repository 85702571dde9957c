#include "platform/devmgr/devmgr.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/NetworkService.h"
#include "platform/kernel/HandleTable.h"

HANDLE ActivateDeviceEx(LPCWSTR key, LPCVOID, DWORD, LPVOID)
{
    if (!key) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (const DWORD status = platform::Device::Current().network().LoadDriver(key); status != ERROR_SUCCESS) {
        SetLastError(status);
        return INVALID_HANDLE_VALUE;
    }
    return platform::HandleTable::NewValue();
}
