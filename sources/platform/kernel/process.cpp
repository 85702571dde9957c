#include "platform/kernel/process.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/ProcessHandles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// The process's own module is its only one.
HMODULE MainModule()
{
    static const HMODULE module = platform::HandleTable::NewValue();
    return module;
}

std::u16string_view FileName(std::u16string_view path)
{
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    if (module != 0 && module != MainModule()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!fileName && size != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::u16string path = platform::Device::Current().modulePath();
    if (path.size() < size) {
        std::ranges::copy(path, fileName);
        fileName[path.size()] = 0;
        return DWORD(path.size());
    }
    std::copy_n(path.begin(), size - 1, fileName);
    fileName[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName)
{
    if (!moduleName)
        return MainModule();
    const std::u16string path = platform::Device::Current().modulePath();
    if (platform::EqualsNoCase(moduleName, path) || platform::EqualsNoCase(moduleName, FileName(path)))
        return MainModule();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
}

DWORD GetCurrentProcessId()
{
    return platform::Device::Current().processId();
}

HANDLE GetCurrentProcess()
{
    return platform::kCurrentProcessHandle;
}

LPWSTR GetCommandLineW()
{
    return const_cast<LPWSTR>(platform::Device::Current().commandLine().c_str());
}

void ExitProcess(UINT exitCode)
{
    platform::Device::Current().processes().Exiting(exitCode);
    std::fflush(nullptr);
    std::_Exit(int(exitCode));
}
