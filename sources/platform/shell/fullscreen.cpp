/*
 * Passes the window and flags to the device's input service and turns a failing status into the
 * last error and FALSE.
 */
#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/InputService.h"
#include "platform/shell/shell.h"

BOOL SHFullScreen(HWND window, DWORD state)
{
    const DWORD status = platform::Device::Current().input().SetFullScreen(window, state);
    if (status != ERROR_SUCCESS) {
        SetLastError(status);
        return FALSE;
    }
    return TRUE;
}
