// A search in progress behind a find handle: the entries that matched when the
// search began, in listing order. Files created or removed during the search
// do not change it, so deleting each file found is safe.
#pragma once

#include "platform/files/files.h"
#include "platform/kernel/HandleTable.h"

#include <mutex>
#include <vector>

namespace platform {

class FindObject : public KernelObject {
public:
    explicit FindObject(std::vector<WIN32_FIND_DATAW> entries) : entries_(std::move(entries)) {}

    // The next entry; false once all were returned.
    bool Next(WIN32_FIND_DATAW& data);

private:
    std::mutex mutex_;
    std::vector<WIN32_FIND_DATAW> entries_;
    size_t next_ = 0;
};

} // namespace platform
