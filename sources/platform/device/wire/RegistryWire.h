// The registry service as requests and answers on a connection to the device
// service: each call's signature says what its request and answer carry
// (ServiceCalls.h), and a call's results come back on success only. Watches
// are kept by the service, which pushes each change to the watching process.
#pragma once

#include "platform/device/RegistryService.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::wire {

// The calls on the registry's keys and values, each the RegistryService
// function of its name, from processes and tools alike.
#define TOLVAR_REGISTRY_CALLS(X)                                                                             \
    X(CreateKey)                                                                                             \
    X(OpenKey)                                                                                               \
    X(DeleteKey)                                                                                             \
    X(QueryValue)                                                                                            \
    X(SetValue)                                                                                              \
    X(DeleteValue)                                                                                           \
    X(EnumValue)                                                                                             \
    X(EnumKey)                                                                                               \
    X(QueryInfo)

#define TOLVAR_REGISTRY_CALL_NUMBER(Name) Name,

enum class RegistryCall : uint8_t {
    None,
    TOLVAR_REGISTRY_CALLS(TOLVAR_REGISTRY_CALL_NUMBER)
    // A linked process's watches (registry_calls::Watch, Unwatch).
    Watch,
    Unwatch,
};

#undef TOLVAR_REGISTRY_CALL_NUMBER

enum class RegistryPush : uint8_t {
    // u64 the process's watch id, u8 1 and the value when it is there, u8 0
    // when it is gone.
    Changed = 1,
};

// A key travels as its text path and u64 serial, a value as its u32 type and
// its bytes.
void WriteRegistryKey(WireWriter& writer, const RegistryKey& key);
bool ReadRegistryKey(WireReader& reader, RegistryKey& key);
void WriteRegistryValue(WireWriter& writer, const RegistryValue& value);
bool ReadRegistryValue(WireReader& reader, RegistryValue& value);
// Five u32s in the order RegistryKeyInfo has them.
void WriteRegistryKeyInfo(WireWriter& writer, const RegistryKeyInfo& info);
bool ReadRegistryKeyInfo(WireReader& reader, RegistryKeyInfo& info);
// A whole Changed push, the service's byte first.
std::vector<uint8_t> RegistryChangedPush(uint64_t watch, const std::optional<RegistryValue>& value);

namespace registry_calls {
#define TOLVAR_REGISTRY_CALL_TYPE(Name)                                                                      \
    using Name = StatusCall<RegistryCall::Name, decltype(&RegistryService::Name)>;
TOLVAR_REGISTRY_CALLS(TOLVAR_REGISTRY_CALL_TYPE)
#undef TOLVAR_REGISTRY_CALL_TYPE
// A watch lives in the service, which pushes each change to the process; the
// process picks the watch's id so that a change pushed before the answer
// arrives finds its watch already there.
using Watch = StatusCall<RegistryCall::Watch,
                         Status(uint64_t watch, std::u16string_view keyPath, std::u16string_view valueName)>;
using Unwatch = StatusCall<RegistryCall::Unwatch, Status(uint64_t watch)>;
} // namespace registry_calls

// A process's side: the registry of a device reached over a channel. A
// channel that fails answers RPC_S_SERVER_UNAVAILABLE from then on (see
// Invoke). Watch callbacks run on the thread that hands the pushes to
// PushHandler's handler, the link's thread.
class RemoteRegistry : public RegistryService {
public:
    explicit RemoteRegistry(std::shared_ptr<RequestChannel> channel) : channel_(std::move(channel)) {}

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
    LONG Watch(std::u16string_view keyPath, std::u16string_view valueName, RegistryWatchCallback callback,
               uint64_t& watch) override;
    void Unwatch(uint64_t watch) override;

    // Takes the registry's pushes, the reader standing after the service's
    // byte. It shares the watches with the registry, so it may outlive it;
    // a push that cannot be read, or for a watch that has ended, is dropped.
    std::function<void(WireReader& push)> PushHandler() const;

private:
    // The watches of this process, shared with the push handler.
    struct Watches {
        std::mutex mutex;
        std::map<uint64_t, std::shared_ptr<const RegistryWatchCallback>> callbacks;
        // Held while a callback runs.
        std::mutex tellMutex;

        void Tell(WireReader& push);
    };

    const std::shared_ptr<RequestChannel> channel_;
    const std::shared_ptr<Watches> watches_ = std::make_shared<Watches>();
};

} // namespace platform::wire

TOLVAR_WIRE_VALUE(platform::RegistryKey, WriteRegistryKey, ReadRegistryKey)
TOLVAR_WIRE_VALUE(platform::RegistryValue, WriteRegistryValue, ReadRegistryValue)
TOLVAR_WIRE_VALUE(platform::RegistryKeyInfo, WriteRegistryKeyInfo, ReadRegistryKeyInfo)
