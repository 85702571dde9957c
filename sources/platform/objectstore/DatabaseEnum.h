// A walk over the volume's databases behind a find handle: the databases
// there when the walk began, in walk order.
#pragma once

#include "platform/device/PimService.h"
#include "platform/kernel/HandleTable.h"

#include <mutex>
#include <vector>

namespace platform {

class DatabaseEnum : public KernelObject {
public:
    explicit DatabaseEnum(std::vector<CEOID> databases) : databases_(std::move(databases)) {}

    // 0 once every database was given.
    CEOID Next();

private:
    std::mutex mutex_;
    std::vector<CEOID> databases_;
    size_t next_ = 0;
};

} // namespace platform
