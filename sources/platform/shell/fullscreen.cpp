#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/wire/InputWire.h"
#include "platform/shell/shell.h"
#include "platform/windows/window.h"

BOOL SHFullScreen(HWND window, DWORD state)
{
    platform::Device& device = platform::Device::Current();
    if (device.link()) {
        const DWORD status = platform::wire::RequestSetFullScreen(*device.link(), window, state);
        if (status != ERROR_SUCCESS) {
            SetLastError(status);
            return FALSE;
        }
        return TRUE;
    }
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    device.display().RecordFullScreen(window, state);
    return TRUE;
}
