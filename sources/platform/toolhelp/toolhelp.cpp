#include "platform/toolhelp/toolhelp.h"

#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/kernel/process.h"
#include "platform/kernel/thread.h"
#include "platform/toolhelp/SnapshotObject.h"

#include <algorithm>

namespace {

using platform::HandleTable;
using platform::ProcessRecord;
using platform::SnapshotObject;

static_assert(sizeof(PROCESSENTRY32W) == kProcessEntry32Size);

std::u16string_view FileName(std::u16string_view path)
{
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// The processes running now. The caller knows its own program best (a test
// may rename it).
DWORD RunningProcesses(std::vector<ProcessRecord>& processes)
{
    auto& device = platform::Device::Current();
    if (const DWORD status = device.processes().service().List(processes); status != ERROR_SUCCESS)
        return status;
    std::erase_if(processes, [](const ProcessRecord& process) { return !process.running; });
    for (auto& process : processes) {
        if (process.id == device.processId())
            process.modulePath = device.modulePath();
    }
    return ERROR_SUCCESS;
}

void Fill(PROCESSENTRY32W& entry, const ProcessRecord& process)
{
    entry = PROCESSENTRY32W{.dwSize = kProcessEntry32Size,
                            .cntUsage = 1,
                            .th32ProcessID = process.id,
                            .th32DefaultHeapID = 0,
                            .th32ModuleID = 0,
                            .cntThreads = 1,
                            .th32ParentProcessID = process.parentId,
                            .pcPriClassBase = THREAD_PRIORITY_NORMAL,
                            .dwFlags = 0,
                            .szExeFile = {},
                            .th32MemoryBase = 0,
                            .th32AccessKey = 0};
    platform::CopyToBuffer(entry.szExeFile, MAX_PATH, FileName(process.modulePath));
}

enum class Step { First, Next };

BOOL Walk(HANDLE snapshot, LPPROCESSENTRY32W entry, Step step)
{
    const auto object = HandleTable::Instance().Get<SnapshotObject>(snapshot);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!entry || entry->dwSize != kProcessEntry32Size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto process = step == Step::Next ? object->Next() : object->First();
    if (!process) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    Fill(*entry, *process);
    return TRUE;
}

} // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD)
{
    std::vector<ProcessRecord> processes;
    if (flags & TH32CS_SNAPPROCESS) {
        // An empty snapshot would say that nothing runs, not even the caller.
        if (const DWORD status = RunningProcesses(processes); status != ERROR_SUCCESS) {
            SetLastError(status);
            return INVALID_HANDLE_VALUE;
        }
    }
    return HandleTable::Instance().Add(std::make_shared<SnapshotObject>(std::move(processes)));
}

BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry)
{
    return Walk(snapshot, entry, Step::First);
}

BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry)
{
    return Walk(snapshot, entry, Step::Next);
}

BOOL CloseToolhelp32Snapshot(HANDLE snapshot)
{
    auto& table = HandleTable::Instance();
    if (!table.Get<SnapshotObject>(snapshot) || !table.Remove(snapshot)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
