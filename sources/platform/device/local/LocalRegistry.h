// The registry service inside the device's own process: the tree in memory,
// guarded by one lock, and written through to the store file on every change.
// The store is loaded once, when the device starts; a missing file gives an
// empty registry. A store that cannot be read whole is never written over
// until a copy of it has been kept beside it: the registry starts with what
// could be read of it and writes that back at once. Without a copy the store
// is left as it is and the registry works from memory alone. A file that
// cannot be written leaves the registry working from memory, as the device's
// RAM registry would, and the next change tries again. Watches are looked for
// under the tree's lock as each change is made, and told once it is released.
#pragma once

#include "platform/device/RegistryService.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryNode.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// What became of a store that could not be read whole.
struct RegistryRecovery {
    bool damaged = false;
    // The damaged store kept aside; empty when no copy could be made.
    std::filesystem::path keptCopy;
};

class LocalRegistry final : public RegistryService {
public:
    // The store's name in the device's state folder.
    static constexpr const char* kStoreFileName = "registry";

    explicit LocalRegistry(std::filesystem::path storeFile);

    const RegistryRecovery& recovery() const { return recovery_; }

    LONG CreateKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key,
                   bool& created) override;
    LONG OpenKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key) override;
    LONG DeleteKey(const RegistryKey& base, std::u16string_view subKey) override;
    LONG QueryValue(const RegistryKey& key, std::u16string_view name, RegistryValue& value) override;
    LONG SetValue(const RegistryKey& key, std::u16string_view name, const RegistryValue& value) override;
    LONG SetValues(const RegistryKey& key, const std::vector<NamedRegistryValue>& values) override;
    LONG ChangeValues(const RegistryKey& key, const std::vector<NamedRegistryValue>& values,
                      const std::vector<std::u16string>& deletedNames) override;
    LONG DeleteValue(const RegistryKey& key, std::u16string_view name) override;
    LONG EnumValue(const RegistryKey& key, DWORD index, std::u16string& name, RegistryValue& value) override;
    LONG EnumKey(const RegistryKey& key, DWORD index, std::u16string& name) override;
    LONG EnumValues(const RegistryKey& key, std::vector<NamedRegistryValue>& values) override;
    LONG QueryInfo(const RegistryKey& key, RegistryKeyInfo& info) override;
    LONG Watch(std::u16string_view keyPath, std::u16string_view valueName, RegistryWatchCallback callback,
               uint64_t& watch) override;
    void Unwatch(uint64_t watch) override;

private:
    // Where a walk down the tree has got to.
    struct Location {
        RegistryNode* node = nullptr;
        RegistryNode* parent = nullptr;
        std::u16string path;
        size_t depth = 0;

        void Enter(RegistryNode& child);
    };

    struct WatchEntry {
        uint64_t id = 0;
        std::vector<std::u16string> keyNames;
        std::u16string valueName;
        std::shared_ptr<const RegistryWatchCallback> callback;
    };

    // A watch's callback with what it is to be told.
    struct Change {
        std::shared_ptr<const RegistryWatchCallback> callback;
        std::optional<RegistryValue> value;
    };

    // The key that key names, checked against its serial; ERROR_INVALID_HANDLE
    // when the path does not start with a root.
    LONG Find(const RegistryKey& key, Location& at) const;
    // Walks from at down an existing subkey path.
    static LONG Descend(Location& at, std::u16string_view subKey);
    void Save() const;

    // The watches of the value name of the key at, to be told value.
    std::vector<Change> ValueChanged(const Location& at, std::u16string_view name,
                                     const std::optional<RegistryValue>& value) const;
    // The watches of values in the subtree of the key at, which is about to
    // go, that have a value to lose.
    std::vector<Change> SubtreeDeleted(const Location& at) const;
    // Takes the telling lock before the tree's lock goes, so that changes are
    // told in the order they were made.
    void Tell(std::unique_lock<std::mutex> treeLock, std::vector<Change> changes);

    RegistryFile file_;
    RegistryRecovery recovery_;
    // False once a damaged store could not be kept aside.
    bool saving_ = true;
    mutable std::mutex mutex_;
    std::unique_ptr<RegistryNode> top_;
    std::vector<WatchEntry> watches_;
    // Held while callbacks run.
    std::mutex tellMutex_;
};

} // namespace platform
