/*
 * Checks arguments and passes clipboard calls on to the device's clipboard with the calling
 * thread's id, by which it can tell who has it open. The clipboard answers with error codes, which
 * Report turns into the last error and a BOOL.
 */
#include "platform/windows/clipboard.h"
#include "platform/windows/window.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/kernel/LocalMemory.h"
#include "platform/kernel/thread.h"
#include "platform/windows/DeviceClipboard.h"

namespace {

platform::DeviceClipboard& Clipboard()
{
    return platform::Device::Current().clipboard();
}

// Success leaves the last error as it was.
BOOL Report(DWORD error)
{
    if (error == NO_ERROR)
        return TRUE;
    SetLastError(error);
    return FALSE;
}

} // namespace

BOOL OpenClipboard(HWND owner)
{
    if (owner != 0 && !IsWindow(owner))
        return Report(ERROR_INVALID_WINDOW_HANDLE);
    return Report(Clipboard().Open(GetCurrentThreadId()));
}

BOOL CloseClipboard()
{
    return Report(Clipboard().Close(GetCurrentThreadId()));
}

BOOL EmptyClipboard()
{
    return Report(Clipboard().Empty(GetCurrentThreadId()));
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    DWORD error = NO_ERROR;
    // Set is reached only when the handle is found to be a local memory block, so a refused handle
    // never gets to the clipboard.
    if (format == 0)
        error = ERROR_INVALID_PARAMETER;
    else if (data == 0)
        error = ERROR_NOT_SUPPORTED;
    else if (!platform::LocalMemory::Find(data))
        error = ERROR_INVALID_HANDLE;
    else
        error = Clipboard().Set(GetCurrentThreadId(), format, data);
    return Report(error) ? data : 0;
}

HANDLE GetClipboardData(UINT format)
{
    // Stays null unless Get fills it in, so Report's own result is not needed.
    HLOCAL data = 0;
    Report(Clipboard().Get(GetCurrentThreadId(), format, data));
    return data;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    return Clipboard().Has(format) ? TRUE : FALSE;
}
