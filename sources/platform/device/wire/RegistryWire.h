// The registry service as requests and answers on a connection to the device
// service: each call's signature says what its request and answer carry
// (ServiceCalls.h), and a call's results come back on success only. Watches
// are kept by the service, which pushes each change to the watching process.
#pragma once

#include "platform/device/RegistryService.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <cstdint>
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
    // Several values of one key in one request (RegistryService::SetValues).
    SetValues,
    // Every value of a key in one answer (RegistryService::EnumValues).
    EnumValues,
    // Values of one key deleted and set in one request
    // (RegistryService::ChangeValues).
    ChangeValues,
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
// The name as text, then the value.
void WriteNamedRegistryValue(WireWriter& writer, const NamedRegistryValue& named);
bool ReadNamedRegistryValue(WireReader& reader, NamedRegistryValue& named);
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
using SetValues = StatusCall<RegistryCall::SetValues, decltype(&RegistryService::SetValues)>;
using EnumValues = StatusCall<RegistryCall::EnumValues, decltype(&RegistryService::EnumValues)>;
using ChangeValues = StatusCall<RegistryCall::ChangeValues, decltype(&RegistryService::ChangeValues)>;
} // namespace registry_calls

} // namespace platform::wire

TOLVAR_WIRE_VALUE(platform::RegistryKey, WriteRegistryKey, ReadRegistryKey)
TOLVAR_WIRE_VALUE(platform::RegistryValue, WriteRegistryValue, ReadRegistryValue)
TOLVAR_WIRE_VALUE(platform::NamedRegistryValue, WriteNamedRegistryValue, ReadNamedRegistryValue)
TOLVAR_WIRE_VALUE(platform::RegistryKeyInfo, WriteRegistryKeyInfo, ReadRegistryKeyInfo)
