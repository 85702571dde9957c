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

LONG RemoteRegistry::Call(const WireWriter& request, const std::function<bool(WireReader&)>& readResults)
{
    std::lock_guard guard(mutex_);
    if (!connection_.Send(request.data()))
        return RPC_S_SERVER_UNAVAILABLE;
    const auto answer = connection_.Receive();
    if (!answer)
        return RPC_S_SERVER_UNAVAILABLE;
    WireReader reader(*answer);
    uint32_t status = 0;
    if (!reader.U32(status))
        return RPC_S_SERVER_UNAVAILABLE;
    if (status != ERROR_SUCCESS)
        return LONG(status);
    if (readResults && !readResults(reader))
        return RPC_S_SERVER_UNAVAILABLE;
    return reader.AtEnd() ? ERROR_SUCCESS : RPC_S_SERVER_UNAVAILABLE;
}

LONG RemoteRegistry::CreateKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key,
                               bool& created)
{
    WireWriter request = Request(RegistryCall::CreateKey, base);
    request.Text(subKey);
    RegistryKey made;
    uint8_t wasCreated = 0;
    const LONG status =
        Call(request, [&](WireReader& reader) { return ReadKey(reader, made) && reader.U8(wasCreated); });
    if (status == ERROR_SUCCESS) {
        key = std::move(made);
        created = wasCreated != 0;
    }
    return status;
}

LONG RemoteRegistry::OpenKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key)
{
    WireWriter request = Request(RegistryCall::OpenKey, base);
    request.Text(subKey);
    RegistryKey opened;
    const LONG status = Call(request, [&](WireReader& reader) { return ReadKey(reader, opened); });
    if (status == ERROR_SUCCESS)
        key = std::move(opened);
    return status;
}

LONG RemoteRegistry::DeleteKey(const RegistryKey& base, std::u16string_view subKey)
{
    WireWriter request = Request(RegistryCall::DeleteKey, base);
    request.Text(subKey);
    return Call(request, {});
}

LONG RemoteRegistry::QueryValue(const RegistryKey& key, std::u16string_view name, RegistryValue& value)
{
    WireWriter request = Request(RegistryCall::QueryValue, key);
    request.Text(name);
    RegistryValue read;
    const LONG status = Call(request, [&](WireReader& reader) { return ReadValue(reader, read); });
    if (status == ERROR_SUCCESS)
        value = std::move(read);
    return status;
}

LONG RemoteRegistry::SetValue(const RegistryKey& key, std::u16string_view name, const RegistryValue& value)
{
    WireWriter request = Request(RegistryCall::SetValue, key);
    request.Text(name);
    WriteValue(request, value);
    return Call(request, {});
}

LONG RemoteRegistry::DeleteValue(const RegistryKey& key, std::u16string_view name)
{
    WireWriter request = Request(RegistryCall::DeleteValue, key);
    request.Text(name);
    return Call(request, {});
}

LONG RemoteRegistry::EnumValue(const RegistryKey& key, DWORD index, std::u16string& name,
                               RegistryValue& value)
{
    WireWriter request = Request(RegistryCall::EnumValue, key);
    request.U32(index);
    std::u16string readName;
    RegistryValue read;
    const LONG status =
        Call(request, [&](WireReader& reader) { return reader.Text(readName) && ReadValue(reader, read); });
    if (status == ERROR_SUCCESS) {
        name = std::move(readName);
        value = std::move(read);
    }
    return status;
}

LONG RemoteRegistry::EnumKey(const RegistryKey& key, DWORD index, std::u16string& name)
{
    WireWriter request = Request(RegistryCall::EnumKey, key);
    request.U32(index);
    std::u16string readName;
    const LONG status = Call(request, [&](WireReader& reader) { return reader.Text(readName); });
    if (status == ERROR_SUCCESS)
        name = std::move(readName);
    return status;
}

LONG RemoteRegistry::QueryInfo(const RegistryKey& key, RegistryKeyInfo& info)
{
    RegistryKeyInfo read;
    const LONG status = Call(Request(RegistryCall::QueryInfo, key), [&](WireReader& reader) {
        return reader.U32(read.subKeys) && reader.U32(read.maxSubKeyLength) && reader.U32(read.values) &&
               reader.U32(read.maxValueNameLength) && reader.U32(read.maxValueLength);
    });
    if (status == ERROR_SUCCESS)
        info = read;
    return status;
}

} // namespace platform::wire
