#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/kernel/ProcessHandles.h"
#include "platform/kernel/ProcessMemory.h"
#include "platform/kernel/process.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <unistd.h>
#include <vector>

namespace {

using platform::ProcessMemory;

// Reads another process of the device: directly where the host allows it,
// else through the device, which has the process read itself.
DWORD ReadOther(DWORD processId, uint64_t address, std::span<uint8_t> into, size_t& copied)
{
    auto& service = platform::Device::Current().processes().service();
    platform::ProcessRecord record;
    if (service.Find(processId, record) != ERROR_SUCCESS || !record.running)
        return ERROR_INVALID_PARAMETER;
    if (record.hostProcessId != 0) {
        const DWORD status = ProcessMemory::Read(record.hostProcessId, address, into, copied);
        if (status != ERROR_ACCESS_DENIED)
            return status;
    }
    std::vector<uint8_t> bytes;
    const DWORD status = service.ReadMemory(processId, address, uint32_t(into.size()), bytes);
    copied = std::min(bytes.size(), into.size());
    if (copied > 0)
        std::memcpy(into.data(), bytes.data(), copied);
    return status;
}

BOOL Finish(DWORD status, size_t copied, LPDWORD count)
{
    if (count)
        *count = DWORD(copied);
    if (status == ERROR_SUCCESS)
        return TRUE;
    SetLastError(status);
    return FALSE;
}

} // namespace

BOOL ReadProcessMemory(HANDLE process, LPCVOID address, LPVOID buffer, DWORD size, LPDWORD bytesRead)
{
    const auto processId = platform::ProcessIdOfHandle(process);
    if (!processId) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!buffer && size != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const uint64_t at = uint64_t(reinterpret_cast<uintptr_t>(address));
    const std::span<uint8_t> into(static_cast<uint8_t*>(buffer), size);
    size_t copied = 0;
    const DWORD status = *processId == GetCurrentProcessId()
                             ? ProcessMemory::Read(uint32_t(getpid()), at, into, copied)
                             : ReadOther(*processId, at, into, copied);
    return Finish(status, copied, bytesRead);
}

BOOL WriteProcessMemory(HANDLE process, LPVOID address, LPCVOID buffer, DWORD size, LPDWORD bytesWritten)
{
    const auto processId = platform::ProcessIdOfHandle(process);
    if (!processId) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (*processId != GetCurrentProcessId()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!buffer && size != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t copied = 0;
    const DWORD status =
        ProcessMemory::Write(uint32_t(getpid()), uint64_t(reinterpret_cast<uintptr_t>(address)),
                             std::span(static_cast<const uint8_t*>(buffer), size), copied);
    return Finish(status, copied, bytesWritten);
}
