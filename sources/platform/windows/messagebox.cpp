/*
 * Checks the type, then the owner, and passes an accepted box to the current device, whose answer
 * is returned unchanged.
 */
#include "platform/windows/messagebox.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/windows/MessageBoxLog.h"
#include "platform/windows/window.h"

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    // The icon bits are compared as one number, not as flags: 0x40 passes, 0x50 is refused.
    if (platform::MessageBoxLog::Buttons(type).empty() || (type & MB_ICONMASK) > MB_ICONASTERISK) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return platform::Device::Current().messageBoxes().Show(owner, caption ? caption : u"Error",
                                                           text ? text : u"", type);
}
