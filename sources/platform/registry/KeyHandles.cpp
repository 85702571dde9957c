#include "platform/registry/KeyHandles.h"

#include "platform/kernel/HandleTable.h"
#include "platform/registry/KeyPath.h"

namespace platform {

KeyHandles& KeyHandles::Instance()
{
    static KeyHandles handles;
    return handles;
}

HKEY KeyHandles::Add(RegistryKey key)
{
    const HKEY handle = HandleTable::NewValue();
    std::lock_guard guard(mutex_);
    keys_.emplace(handle, std::move(key));
    return handle;
}

std::optional<RegistryKey> KeyHandles::Find(HKEY handle) const
{
    if (const std::u16string_view root = RootName(handle); !root.empty())
        return RegistryKey{.path = std::u16string(root)};
    std::lock_guard guard(mutex_);
    const auto it = keys_.find(handle);
    if (it == keys_.end())
        return std::nullopt;
    return it->second;
}

bool KeyHandles::Remove(HKEY handle)
{
    if (!RootName(handle).empty())
        return true;
    std::lock_guard guard(mutex_);
    return keys_.erase(handle) > 0;
}

} // namespace platform
