#include "platform/objectstore/OpenDatabase.h"

#include "platform/base/errors.h"
#include "platform/kernel/ProcessHeap.h"
#include "platform/objectstore/PimVolumeGuid.h"
#include "platform/windows/message.h"

#include <new>

namespace platform {

namespace {

// Watch numbers are the process's own, across every device it starts.
std::atomic<DWORD> g_nextWatch = 1;

void Post(HWND window, DWORD parameter, const PimChange& change)
{
    void* block = ProcessHeap::Allocate(sizeof(CENOTIFICATION));
    if (!block)
        return;
    auto* notification = new (block) CENOTIFICATION{.dwSize = sizeof(CENOTIFICATION),
                                                    .dwParam = parameter,
                                                    .uType = change.type,
                                                    .guid = kPimVolumeGuid,
                                                    .oid = change.oid,
                                                    .oidParent = change.parent};
    // A window that is gone never frees it.
    if (!PostMessageW(window, WM_DBNOTIFICATION, 0, reinterpret_cast<LPARAM>(notification)))
        ProcessHeap::Free(block);
}

} // namespace

OpenDatabase::~OpenDatabase()
{
    if (watch_ != 0)
        volume_->Unwatch(watch_);
}

DWORD OpenDatabase::Watch(const CENOTIFYREQUEST& request)
{
    const DWORD watch = g_nextWatch++;
    const DWORD status = volume_->Watch(
        watch, database_, [window = request.hwnd, parameter = request.dwParam](const PimChange& change) {
            Post(window, parameter, change);
        });
    if (status == ERROR_SUCCESS)
        watch_ = watch;
    return status;
}

} // namespace platform
