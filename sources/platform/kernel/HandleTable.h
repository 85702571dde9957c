// The process's table of kernel object handles. Values are 32-bit, step 4 from
// 0x100 (bit 0 always clear) and never reused, so a stale handle fails rather
// than reaching a newer object.
#pragma once

#include "platform/base/types.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform {

class KernelObject {
public:
    virtual ~KernelObject() = default;
};

class HandleTable {
public:
    static HandleTable& Instance();

    // A fresh value for tables of their own (windows, registry keys).
    static HANDLE NewValue();

    HANDLE Add(std::shared_ptr<KernelObject> object);
    std::shared_ptr<KernelObject> Get(HANDLE handle) const;
    template <typename T> std::shared_ptr<T> Get(HANDLE handle) const
    {
        return std::dynamic_pointer_cast<T>(Get(handle));
    }
    // The object, so the caller can finish closing it outside the table's lock.
    std::shared_ptr<KernelObject> Remove(HANDLE handle);
    // How many handles are open.
    size_t Count() const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<HANDLE, std::shared_ptr<KernelObject>> objects_;
};

} // namespace platform
