// The process's open registry keys: each handle names the key it was opened
// on. The predefined roots are always there and closing them does nothing.
#pragma once

#include "platform/device/RegistryService.h"

#include <mutex>
#include <optional>
#include <unordered_map>

namespace platform {

class KeyHandles {
public:
    static KeyHandles& Instance();

    HKEY Add(RegistryKey key);
    // The key a handle names; nothing for a handle that is not open.
    std::optional<RegistryKey> Find(HKEY handle) const;
    // False for a handle that is not open.
    bool Remove(HKEY handle);

private:
    mutable std::mutex mutex_;
    std::unordered_map<HKEY, RegistryKey> keys_;
};

} // namespace platform
