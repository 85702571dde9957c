// The registry service as requests and answers on a connection to the device
// service. A request is the call's number and its arguments; an answer is the
// status and, on success, the results.
#pragma once

#include "platform/device/RegistryService.h"
#include "platform/device/wire/FrameSocket.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace platform::wire {

enum class RegistryCall : uint8_t {
    CreateKey = 1,
    OpenKey,
    DeleteKey,
    QueryValue,
    SetValue,
    DeleteValue,
    EnumValue,
    EnumKey,
    QueryInfo,
};

// The device service's side: answers one registry request (what follows the
// service's byte) from the registry it serves. A request that cannot be read
// gets ERROR_INVALID_PARAMETER, never more.
std::vector<uint8_t> AnswerRegistryRequest(RegistryService& registry, std::span<const uint8_t> request);

// A process's side: the registry of a device reached over a connection. A
// connection that fails answers RPC_S_SERVER_UNAVAILABLE from then on.
class RemoteRegistry : public RegistryService {
public:
    explicit RemoteRegistry(FrameSocket connection) : connection_(std::move(connection)) {}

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
    // Sends the request and, when the answer's status is success, reads its
    // results; results that are not all there, or more than expected, fail the
    // call as an unreachable service would.
    LONG Call(const WireWriter& request, const std::function<bool(WireReader&)>& readResults);

    std::mutex mutex_;
    FrameSocket connection_;
};

} // namespace platform::wire
