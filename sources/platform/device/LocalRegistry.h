// The registry service inside the device's own process: the tree in memory,
// guarded by one lock, and written through to the store file on every change.
// The store is loaded once, when the device starts; a missing or damaged file
// gives an empty registry. A file that cannot be written leaves the registry
// working from memory, as the device's RAM registry would, and the next change
// tries again.
#pragma once

#include "platform/device/RegistryService.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryNode.h"

#include <mutex>

namespace platform {

class LocalRegistry final : public RegistryService {
public:
    explicit LocalRegistry(std::filesystem::path storeFile);

    LONG CreateKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key,
                   bool& created) override;
    LONG OpenKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key) override;
    LONG DeleteKey(const RegistryKey& base, std::u16string_view subKey) override;
    LONG QueryValue(const RegistryKey& key, std::u16string_view name, RegistryValue& value) override;
    LONG SetValue(const RegistryKey& key, std::u16string_view name, const RegistryValue& value) override;
    LONG DeleteValue(const RegistryKey& key, std::u16string_view name) override;
    LONG EnumValue(const RegistryKey& key, DWORD index, std::u16string& name, RegistryValue& value) override;
    LONG EnumKey(const RegistryKey& key, DWORD index, std::u16string& name) override;
    LONG QueryInfo(const RegistryKey& key, RegistryKeyInfo& info) override;

private:
    // Where a walk down the tree has got to.
    struct Location {
        RegistryNode* node = nullptr;
        RegistryNode* parent = nullptr;
        std::u16string path;
        size_t depth = 0;

        void Enter(RegistryNode& child);
    };

    // The key that key names, checked against its serial; ERROR_INVALID_HANDLE
    // when the path does not start with a root.
    LONG Find(const RegistryKey& key, Location& at) const;
    // Walks from at down an existing subkey path.
    static LONG Descend(Location& at, std::u16string_view subKey);
    void Save() const;

    RegistryFile file_;
    mutable std::mutex mutex_;
    std::unique_ptr<RegistryNode> top_;
};

} // namespace platform
