#include "platform/device/wire/RegistryWire.h"

#include "platform/base/errors.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

namespace platform::wire {

namespace {

void WriteKey(WireWriter& writer, const RegistryKey& key)
{
    writer.Text(key.path).U64(key.serial);
}

bool ReadKey(WireReader& reader, RegistryKey& key)
{
    return reader.Text(key.path) && reader.U64(key.serial);
}

void WriteValue(WireWriter& writer, const RegistryValue& value)
{
    writer.U32(value.type).Bytes(value.data);
}

bool ReadValue(WireReader& reader, RegistryValue& value)
{
    uint32_t type = 0;
    if (!reader.U32(type) || !reader.Bytes(value.data))
        return false;
    value.type = type;
    return true;
}

WireWriter Request(RegistryCall call, const RegistryKey& key)
{
    WireWriter writer;
    writer.U8(uint8_t(DeviceServiceId::Registry)).U8(uint8_t(call));
    WriteKey(writer, key);
    return writer;
}

std::vector<uint8_t> Status(LONG status)
{
    WireWriter writer;
    writer.U32(uint32_t(status));
    return writer.Take();
}

// Runs the call when its arguments were read whole, and answers with its
// status followed, on success, by what writeResults adds.
template <typename Run, typename Results>
std::vector<uint8_t> Answer(const WireReader& reader, bool argumentsRead, Run run, Results writeResults)
{
    if (!argumentsRead || !reader.AtEnd())
        return Status(ERROR_INVALID_PARAMETER);
    WireWriter writer;
    const LONG status = run();
    writer.U32(uint32_t(status));
    if (status == ERROR_SUCCESS)
        writeResults(writer);
    return writer.Take();
}

const auto kNoResults = [](WireWriter&) {};

} // namespace

std::vector<uint8_t> AnswerRegistryRequest(RegistryService& registry, std::span<const uint8_t> request)
{
    WireReader reader(request);
    uint8_t call = 0;
    if (!reader.U8(call))
        return Status(ERROR_INVALID_PARAMETER);
    RegistryKey key;
    RegistryKey result;
    std::u16string text;
    RegistryValue value;
    uint32_t index = 0;
    bool created = false;
    RegistryKeyInfo info;
    switch (RegistryCall(call)) {
    case RegistryCall::CreateKey:
        return Answer(
            reader, ReadKey(reader, key) && reader.Text(text),
            [&] { return registry.CreateKey(key, text, result, created); },
            [&](WireWriter& writer) {
                WriteKey(writer, result);
                writer.U8(created);
            });
    case RegistryCall::OpenKey:
        return Answer(
            reader, ReadKey(reader, key) && reader.Text(text),
            [&] { return registry.OpenKey(key, text, result); },
            [&](WireWriter& writer) { WriteKey(writer, result); });
    case RegistryCall::DeleteKey:
        return Answer(
            reader, ReadKey(reader, key) && reader.Text(text), [&] { return registry.DeleteKey(key, text); },
            kNoResults);
    case RegistryCall::QueryValue:
        return Answer(
            reader, ReadKey(reader, key) && reader.Text(text),
            [&] { return registry.QueryValue(key, text, value); },
            [&](WireWriter& writer) { WriteValue(writer, value); });
    case RegistryCall::SetValue:
        return Answer(
            reader, ReadKey(reader, key) && reader.Text(text) && ReadValue(reader, value),
            [&] { return registry.SetValue(key, text, value); }, kNoResults);
    case RegistryCall::DeleteValue:
        return Answer(
            reader, ReadKey(reader, key) && reader.Text(text),
            [&] { return registry.DeleteValue(key, text); }, kNoResults);
    case RegistryCall::EnumValue:
        return Answer(
            reader, ReadKey(reader, key) && reader.U32(index),
            [&] { return registry.EnumValue(key, index, text, value); },
            [&](WireWriter& writer) {
                writer.Text(text);
                WriteValue(writer, value);
            });
    case RegistryCall::EnumKey:
        return Answer(
            reader, ReadKey(reader, key) && reader.U32(index),
            [&] { return registry.EnumKey(key, index, text); },
            [&](WireWriter& writer) { writer.Text(text); });
    case RegistryCall::QueryInfo:
        return Answer(
            reader, ReadKey(reader, key), [&] { return registry.QueryInfo(key, info); },
            [&](WireWriter& writer) {
                writer.U32(info.subKeys)
                    .U32(info.maxSubKeyLength)
                    .U32(info.values)
                    .U32(info.maxValueNameLength)
                    .U32(info.maxValueLength);
            });
    }
    return Status(ERROR_INVALID_PARAMETER);
}

LONG RemoteRegistry::Call(const std::vector<uint8_t>& request, std::vector<uint8_t>& results)
{
    std::lock_guard guard(mutex_);
    if (!connection_.Send(request))
        return RPC_S_SERVER_UNAVAILABLE;
    auto answer = connection_.Receive();
    uint32_t status = 0;
    if (!answer)
        return RPC_S_SERVER_UNAVAILABLE;
    WireReader reader(*answer);
    if (!reader.U32(status))
        return RPC_S_SERVER_UNAVAILABLE;
    results.assign(answer->begin() + 4, answer->end());
    return LONG(status);
}

LONG RemoteRegistry::CreateKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key,
                               bool& created)
{
    WireWriter request = Request(RegistryCall::CreateKey, base);
    request.Text(subKey);
    std::vector<uint8_t> results;
    if (const LONG status = Call(request.data(), results))
        return status;
    WireReader reader(results);
    RegistryKey made;
    uint8_t wasCreated = 0;
    if (!ReadKey(reader, made) || !reader.U8(wasCreated) || !reader.AtEnd())
        return RPC_S_SERVER_UNAVAILABLE;
    key = std::move(made);
    created = wasCreated != 0;
    return ERROR_SUCCESS;
}

LONG RemoteRegistry::OpenKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key)
{
    WireWriter request = Request(RegistryCall::OpenKey, base);
    request.Text(subKey);
    std::vector<uint8_t> results;
    if (const LONG status = Call(request.data(), results))
        return status;
    WireReader reader(results);
    RegistryKey opened;
    if (!ReadKey(reader, opened) || !reader.AtEnd())
        return RPC_S_SERVER_UNAVAILABLE;
    key = std::move(opened);
    return ERROR_SUCCESS;
}

LONG RemoteRegistry::DeleteKey(const RegistryKey& base, std::u16string_view subKey)
{
    WireWriter request = Request(RegistryCall::DeleteKey, base);
    request.Text(subKey);
    std::vector<uint8_t> results;
    return Call(request.data(), results);
}

LONG RemoteRegistry::QueryValue(const RegistryKey& key, std::u16string_view name, RegistryValue& value)
{
    WireWriter request = Request(RegistryCall::QueryValue, key);
    request.Text(name);
    std::vector<uint8_t> results;
    if (const LONG status = Call(request.data(), results))
        return status;
    WireReader reader(results);
    RegistryValue read;
    if (!ReadValue(reader, read) || !reader.AtEnd())
        return RPC_S_SERVER_UNAVAILABLE;
    value = std::move(read);
    return ERROR_SUCCESS;
}

LONG RemoteRegistry::SetValue(const RegistryKey& key, std::u16string_view name, const RegistryValue& value)
{
    WireWriter request = Request(RegistryCall::SetValue, key);
    request.Text(name);
    WriteValue(request, value);
    std::vector<uint8_t> results;
    return Call(request.data(), results);
}

LONG RemoteRegistry::DeleteValue(const RegistryKey& key, std::u16string_view name)
{
    WireWriter request = Request(RegistryCall::DeleteValue, key);
    request.Text(name);
    std::vector<uint8_t> results;
    return Call(request.data(), results);
}

LONG RemoteRegistry::EnumValue(const RegistryKey& key, DWORD index, std::u16string& name,
                               RegistryValue& value)
{
    WireWriter request = Request(RegistryCall::EnumValue, key);
    request.U32(index);
    std::vector<uint8_t> results;
    if (const LONG status = Call(request.data(), results))
        return status;
    WireReader reader(results);
    std::u16string readName;
    RegistryValue read;
    if (!reader.Text(readName) || !ReadValue(reader, read) || !reader.AtEnd())
        return RPC_S_SERVER_UNAVAILABLE;
    name = std::move(readName);
    value = std::move(read);
    return ERROR_SUCCESS;
}

LONG RemoteRegistry::EnumKey(const RegistryKey& key, DWORD index, std::u16string& name)
{
    WireWriter request = Request(RegistryCall::EnumKey, key);
    request.U32(index);
    std::vector<uint8_t> results;
    if (const LONG status = Call(request.data(), results))
        return status;
    WireReader reader(results);
    std::u16string readName;
    if (!reader.Text(readName) || !reader.AtEnd())
        return RPC_S_SERVER_UNAVAILABLE;
    name = std::move(readName);
    return ERROR_SUCCESS;
}

LONG RemoteRegistry::QueryInfo(const RegistryKey& key, RegistryKeyInfo& info)
{
    WireWriter request = Request(RegistryCall::QueryInfo, key);
    std::vector<uint8_t> results;
    if (const LONG status = Call(request.data(), results))
        return status;
    WireReader reader(results);
    RegistryKeyInfo read;
    if (!reader.U32(read.subKeys) || !reader.U32(read.maxSubKeyLength) || !reader.U32(read.values) ||
        !reader.U32(read.maxValueNameLength) || !reader.U32(read.maxValueLength) || !reader.AtEnd())
        return RPC_S_SERVER_UNAVAILABLE;
    info = read;
    return ERROR_SUCCESS;
}

} // namespace platform::wire
