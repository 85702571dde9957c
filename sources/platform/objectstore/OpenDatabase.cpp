#include "platform/objectstore/OpenDatabase.h"

#include "platform/base/errors.h"
#include "platform/kernel/ProcessHeap.h"
#include "platform/objectstore/PimVolumeGuid.h"
#include "platform/windows/message.h"

#include <algorithm>
#include <new>

namespace platform {

namespace {

// Watch numbers are the process's own, across every device it starts.
std::atomic<DWORD> g_nextWatch = 1;

// A walk's first batch, enough for a look at a database's first record, and
// its largest.
constexpr DWORD kFirstBatch = 8;
constexpr DWORD kLargestBatch = 512;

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

DWORD OpenDatabase::Seek(DWORD mode, DWORD value, CEOID& found)
{
    std::lock_guard guard(walkMutex_);
    found = 0;
    DWORD status = ERROR_SUCCESS;
    if (mode == CEDB_SEEK_BEGINNING && value == 0) {
        batchSize_ = kFirstBatch;
        status = ReadBatch(0, batchSize_);
        if (status == ERROR_SUCCESS)
            found = batch_.front().oid;
    } else if (mode == CEDB_SEEK_CURRENT && value == 1 && !batch_.empty() && current_ != 0) {
        // The next record of a batch still current; else the next batch, from
        // the current record on, which keeps its place when it is gone.
        if (const auto place = BatchPlace(); place && *place + 1 < batch_.size()) {
            found = batch_[*place + 1].oid;
        } else {
            batchSize_ = std::min(batchSize_ * 2, kLargestBatch);
            status = ReadBatch(current_, batchSize_);
            if (status == ERROR_SUCCESS)
                found = batch_.front().oid;
        }
    } else {
        batch_.clear();
        status = volume_->Seek(database_, current_, mode, value, found);
    }
    if (status == ERROR_SUCCESS)
        current_ = found;
    return status;
}

DWORD OpenDatabase::ReadBatch(CEOID after, DWORD size)
{
    std::vector<PimRecordRead> batch;
    batchChanges_ = volume_->Changes(database_);
    DWORD status = volume_->ReadRecords(database_, after, size, batch);
    // The walk has passed the last record, as a seek would find.
    if (status == ERROR_SUCCESS && batch.empty())
        status = ERROR_FILE_NOT_FOUND;
    batch_ = status == ERROR_SUCCESS ? std::move(batch) : std::vector<PimRecordRead>{};
    return status;
}

std::optional<size_t> OpenDatabase::BatchPlace()
{
    const CEOID current = current_;
    const auto found = std::ranges::find(batch_, current, &PimRecordRead::oid);
    if (current == 0 || found == batch_.end() || volume_->Changes(database_) != batchChanges_)
        return std::nullopt;
    return size_t(found - batch_.begin());
}

DWORD OpenDatabase::ReadCurrent(PimRecord& record)
{
    std::lock_guard guard(walkMutex_);
    const CEOID current = current_;
    auto place = BatchPlace();
    // A walk's batch overtaken by a change is read again from here on.
    if (!place && !batch_.empty() && current != 0 && ReadBatch(current - 1, batchSize_) == ERROR_SUCCESS)
        place = BatchPlace();
    if (!place)
        return volume_->ReadRecord(current, PimRead::Raw, record);
    const PimRecordRead& read = batch_[*place];
    if (read.status == ERROR_SUCCESS)
        record = read.record;
    return read.status;
}

} // namespace platform
