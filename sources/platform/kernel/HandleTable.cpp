#include "platform/kernel/HandleTable.h"

#include <atomic>

namespace platform {

HandleTable& HandleTable::Instance()
{
    // Never destroyed: objects of static lifetime may close their handles
    // while the process exits.
    static HandleTable* const table = new HandleTable;
    return *table;
}

HANDLE HandleTable::NewValue()
{
    static std::atomic<HANDLE> next{0x100};
    return next.fetch_add(4);
}

HANDLE HandleTable::Add(std::shared_ptr<KernelObject> object)
{
    const HANDLE handle = NewValue();
    std::lock_guard guard(mutex_);
    objects_.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<KernelObject> HandleTable::Get(HANDLE handle) const
{
    std::lock_guard guard(mutex_);
    const auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : it->second;
}

std::shared_ptr<KernelObject> HandleTable::Remove(HANDLE handle)
{
    std::lock_guard guard(mutex_);
    const auto it = objects_.find(handle);
    if (it == objects_.end())
        return nullptr;
    auto object = std::move(it->second);
    objects_.erase(it);
    return object;
}

size_t HandleTable::Count() const
{
    std::lock_guard guard(mutex_);
    return objects_.size();
}

} // namespace platform
