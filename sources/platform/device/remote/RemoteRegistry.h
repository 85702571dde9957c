// A process's (or a tool's) side of the device's registry: each call is one
// request to the device service, but for an enumeration of values: the one
// from index 0 reads every value of the key in one request, and the later
// indexes of that key come from what it read, until this process changes the
// registry or enumerates from 0 again; a key whose values no answer carries
// is asked for one index at a time. A channel that fails answers
// RPC_S_SERVER_UNAVAILABLE from then on (see Invoke). Watch callbacks run on
// the thread that hands the pushes to PushHandler's handler, the link's
// thread.
#pragma once

#include "platform/device/RegistryService.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/WireReader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

class RemoteRegistry : public RegistryService {
public:
    explicit RemoteRegistry(std::shared_ptr<wire::RequestChannel> channel) : channel_(std::move(channel)) {}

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

    // Takes the registry's pushes, the reader standing after the service's
    // byte. It shares the watches with the registry, so it may outlive it;
    // a push that cannot be read, or for a watch that has ended, is dropped.
    std::function<void(wire::WireReader& push)> PushHandler() const;

private:
    // The watches of this process, shared with the push handler.
    struct Watches {
        std::mutex mutex;
        std::map<uint64_t, std::shared_ptr<const RegistryWatchCallback>> callbacks;
        // Held while a callback runs.
        std::mutex tellMutex;

        void Tell(wire::WireReader& push);
    };

    // The values the last enumeration from index 0 read.
    struct Listing {
        RegistryKey key;
        std::vector<NamedRegistryValue> values;
    };
    void DropListing();

    const std::shared_ptr<wire::RequestChannel> channel_;
    std::mutex listingMutex_;
    std::optional<Listing> listing_;
    const std::shared_ptr<Watches> watches_ = std::make_shared<Watches>();
};

} // namespace platform
