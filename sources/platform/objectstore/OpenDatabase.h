// An open database behind its handle: the database, the handle's own current
// record, and the watch that posts the database's changes to the request's
// window, which ends with the handle.
#pragma once

#include "platform/device/PimService.h"
#include "platform/kernel/HandleTable.h"
#include "platform/objectstore/objectstore.h"

#include <atomic>
#include <memory>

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
    void SetCurrent(CEOID record) { current_ = record; }

private:
    const std::shared_ptr<PimService> volume_;
    const CEOID database_;
    std::atomic<CEOID> current_ = 0;
    DWORD watch_ = 0;
};

} // namespace platform
