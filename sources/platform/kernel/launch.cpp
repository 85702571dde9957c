#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/device/ProgramPath.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/ProcessHandles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/thread.h"

#include <string>

namespace {

using platform::Device;
using platform::HandleTable;
using platform::ProcessRecord;

constexpr DWORD kUnsupportedFlags = CREATE_SUSPENDED | DEBUG_PROCESS | DEBUG_ONLY_THIS_PROCESS;

platform::DeviceProcesses& Processes()
{
    return Device::Current().processes();
}

} // namespace

BOOL CreateProcessW(LPCWSTR imageName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD creationFlags, LPVOID, LPWSTR, LPSTARTUPINFOW,
                    LPPROCESS_INFORMATION processInformation)
{
    if (!imageName || !*imageName)
        return FailWith(ERROR_INVALID_PARAMETER, FALSE);
    if (creationFlags & kUnsupportedFlags)
        return FailWith(ERROR_NOT_SUPPORTED, FALSE);
    const std::u16string modulePath = platform::ProgramPath(imageName);
    if (modulePath.size() >= MAX_PATH)
        return FailWith(ERROR_FILENAME_EXCED_RANGE, FALSE);
    auto& processes = Processes();
    ProcessRecord started;
    const DWORD status = processes.service().Start(GetCurrentProcessId(), modulePath,
                                                   commandLine ? commandLine : u"", started);
    if (status != ERROR_SUCCESS)
        return FailWith(status, FALSE);
    if (!processInformation)
        return TRUE;
    std::shared_ptr<platform::KernelObject> object;
    const DWORD opened = processes.OpenObject(started.id, object);
    if (opened != ERROR_SUCCESS)
        return FailWith(opened, FALSE);
    auto& table = HandleTable::Instance();
    *processInformation = PROCESS_INFORMATION{.hProcess = table.Add(object),
                                              .hThread = table.Add(object),
                                              .dwProcessId = started.id,
                                              .dwThreadId = started.id};
    return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId)
{
    auto& processes = Processes();
    ProcessRecord record;
    if (processes.service().Find(processId, record) != ERROR_SUCCESS || !record.running) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::shared_ptr<platform::KernelObject> object;
    if (const DWORD status = processes.OpenObject(processId, object); status != ERROR_SUCCESS) {
        SetLastError(status);
        return 0;
    }
    return HandleTable::Instance().Add(std::move(object));
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode)
{
    const auto processId = platform::ProcessIdOfHandle(process);
    if (!processId)
        return FailWith(ERROR_INVALID_HANDLE, FALSE);
    if (!exitCode)
        return FailWith(ERROR_INVALID_PARAMETER, FALSE);
    ProcessRecord record;
    if (const DWORD status = Processes().service().Find(*processId, record); status != ERROR_SUCCESS)
        return FailWith(status, FALSE);
    *exitCode = record.running ? STILL_ACTIVE : record.exitCode;
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode)
{
    const auto processId = platform::ProcessIdOfHandle(process);
    if (!processId)
        return FailWith(ERROR_INVALID_HANDLE, FALSE);
    if (*processId == GetCurrentProcessId())
        ExitProcess(exitCode);
    if (const DWORD status = Processes().service().Terminate(*processId, exitCode); status != ERROR_SUCCESS)
        return FailWith(status, FALSE);
    return TRUE;
}
