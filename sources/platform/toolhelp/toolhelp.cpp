#include "platform/toolhelp/toolhelp.h"

#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/kernel/thread.h"
#include "platform/toolhelp/SnapshotObject.h"

namespace {

using platform::DeviceProcess;
using platform::HandleTable;
using platform::SnapshotObject;

static_assert(sizeof(PROCESSENTRY32W) == kProcessEntry32Size);

void Fill(PROCESSENTRY32W& entry, const DeviceProcess& process)
{
    entry = PROCESSENTRY32W{.dwSize = kProcessEntry32Size,
                            .cntUsage = 1,
                            .th32ProcessID = process.id,
                            .th32DefaultHeapID = 0,
                            .th32ModuleID = 0,
                            .cntThreads = process.threads,
                            .th32ParentProcessID = process.parentId,
                            .pcPriClassBase = THREAD_PRIORITY_NORMAL,
                            .dwFlags = 0,
                            .szExeFile = {},
                            .th32MemoryBase = 0,
                            .th32AccessKey = 0};
    platform::CopyToBuffer(entry.szExeFile, MAX_PATH, process.exeName);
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
    std::vector<DeviceProcess> processes;
    if (flags & TH32CS_SNAPPROCESS)
        processes = platform::ListDeviceProcesses();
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
