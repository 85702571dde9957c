// An open database behind its handle: the database, the handle's own current
// record, and the watch that posts the database's changes to the request's
// window, which ends with the handle. A walk (a seek to the first record,
// then to the next one each time) reads its records in batches, each asked
// for in one request when the walk reaches it: a few first, so that looking
// at a database's first record stays cheap, then more and more. A batch
// that a change of the database (or a fault set) may have overtaken is read
// again from the current record; any other seek leaves the batch.
#pragma once

#include "platform/device/PimService.h"
#include "platform/kernel/HandleTable.h"
#include "platform/objectstore/objectstore.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

class OpenDatabase : public KernelObject {
public:
    OpenDatabase(std::shared_ptr<PimService> volume, CEOID database)
        : volume_(std::move(volume)), database_(database)
    {
    }
    ~OpenDatabase() override;
    OpenDatabase(const OpenDatabase&) = delete;
    OpenDatabase& operator=(const OpenDatabase&) = delete;

    // Posts every later change to request.hwnd; the service's status.
    DWORD Watch(const CENOTIFYREQUEST& request);

    PimService& volume() { return *volume_; }
    CEOID database() const { return database_; }
    CEOID current() const { return current_; }

    // A seek (CeSeekDatabaseEx) from the current record; the service's
    // status, and the current record is left when there is none.
    DWORD Seek(DWORD mode, DWORD value, CEOID& found);
    // The current record as a raw read gives it.
    DWORD ReadCurrent(PimRecord& record);

private:
    // The batch that follows after, in the walk; the service's status.
    DWORD ReadBatch(CEOID after, DWORD size);
    // The current record's place in the batch, if it is there and the
    // batch is still what the database holds.
    std::optional<size_t> BatchPlace();

    const std::shared_ptr<PimService> volume_;
    const CEOID database_;
    std::atomic<CEOID> current_ = 0;
    DWORD watch_ = 0;

    std::mutex walkMutex_;
    std::vector<PimRecordRead> batch_;
    DWORD batchSize_ = 0;
    uint64_t batchChanges_ = 0;
};

} // namespace platform
