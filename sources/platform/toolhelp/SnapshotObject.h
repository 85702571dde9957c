// A toolhelp snapshot: the processes listed when it was taken and how far
// Process32NextW has walked them.
#pragma once

#include "platform/device/ProcessService.h"
#include "platform/kernel/HandleTable.h"

#include <mutex>
#include <optional>

namespace platform {

class SnapshotObject : public KernelObject {
public:
    explicit SnapshotObject(std::vector<ProcessRecord> processes) : processes_(std::move(processes)) {}

    // Empty once every process was returned.
    std::optional<ProcessRecord> First();
    std::optional<ProcessRecord> Next();

private:
    std::mutex mutex_;
    const std::vector<ProcessRecord> processes_;
    size_t next_ = 0;
};

} // namespace platform
