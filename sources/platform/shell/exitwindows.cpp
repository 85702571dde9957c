#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceLink.h"
#include "platform/device/wire/ControlWire.h"
#include "platform/shell/shell.h"

#include <fstream>

namespace {

std::filesystem::path SoftResetFile()
{
    return platform::Device::Current().stateFolder() / "softresets";
}

} // namespace

BOOL ExitWindowsEx(UINT flags, DWORD)
{
    if (flags != EWX_REBOOT) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // One byte a reset: every process of the device appends to the same file.
    std::ofstream log(SoftResetFile(), std::ios::binary | std::ios::app);
    log.put('R');
    if (!log) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    // The device service resets the device once it has answered; a device
    // served inside this process has nothing to boot again.
    if (const auto& link = platform::Device::Current().link()) {
        if (const DWORD status = platform::wire::Invoke<platform::wire::control_calls::SoftReset>(link.get());
            status != ERROR_SUCCESS) {
            SetLastError(status);
            return FALSE;
        }
    }
    return TRUE;
}

DWORD platform::SoftResetCount()
{
    std::error_code error;
    const auto size = std::filesystem::file_size(SoftResetFile(), error);
    return error ? 0 : DWORD(size);
}
