#include "platform/device/wire/RegistryWire.h"

#include "platform/base/errors.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <new>

namespace platform::wire {

void WriteRegistryKey(WireWriter& writer, const RegistryKey& key)
{
    writer.Text(key.path).U64(key.serial);
}

bool ReadRegistryKey(WireReader& reader, RegistryKey& key)
{
    return reader.Text(key.path) && reader.U64(key.serial);
}

void WriteRegistryValue(WireWriter& writer, const RegistryValue& value)
{
    writer.U32(value.type).Bytes(value.data);
}

bool ReadRegistryValue(WireReader& reader, RegistryValue& value)
{
    uint32_t type = 0;
    if (!reader.U32(type) || !reader.Bytes(value.data))
        return false;
    value.type = type;
    return true;
}

std::vector<uint8_t> RegistryChangedPush(uint64_t watch, const std::optional<RegistryValue>& value)
{
    WireWriter writer;
    writer.U8(uint8_t(DeviceServiceId::Registry)).U8(uint8_t(RegistryPush::Changed)).U64(watch);
    writer.U8(value.has_value());
    if (value)
        WriteRegistryValue(writer, *value);
    return writer.Take();
}

namespace {

WireWriter Request(RegistryCall call)
{
    WireWriter writer;
    writer.U8(uint8_t(DeviceServiceId::Registry)).U8(uint8_t(call));
    return writer;
}

WireWriter Request(RegistryCall call, const RegistryKey& key)
{
    WireWriter writer = Request(call);
    WriteRegistryKey(writer, key);
    return writer;
}

} // namespace

LONG RemoteRegistry::Call(const WireWriter& request, const std::function<bool(WireReader&)>& readResults)
{
    const auto answer = channel_->Request(request.data());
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
    const LONG status = Call(
        request, [&](WireReader& reader) { return ReadRegistryKey(reader, made) && reader.U8(wasCreated); });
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
    const LONG status = Call(request, [&](WireReader& reader) { return ReadRegistryKey(reader, opened); });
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
    const LONG status = Call(request, [&](WireReader& reader) { return ReadRegistryValue(reader, read); });
    if (status == ERROR_SUCCESS)
        value = std::move(read);
    return status;
}

LONG RemoteRegistry::SetValue(const RegistryKey& key, std::u16string_view name, const RegistryValue& value)
{
    WireWriter request = Request(RegistryCall::SetValue, key);
    request.Text(name);
    WriteRegistryValue(request, value);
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
    const LONG status = Call(request, [&](WireReader& reader) {
        return reader.Text(readName) && ReadRegistryValue(reader, read);
    });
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

LONG RemoteRegistry::Watch(std::u16string_view keyPath, std::u16string_view valueName,
                           RegistryWatchCallback callback, uint64_t& watch)
{
    if (!callback)
        return ERROR_INVALID_PARAMETER;
    const uint64_t id = NewRegistryWatchId();
    {
        std::lock_guard guard(watches_->mutex);
        watches_->callbacks.emplace(id, std::make_shared<const RegistryWatchCallback>(std::move(callback)));
    }
    LONG status = ERROR_NOT_ENOUGH_MEMORY;
    try {
        WireWriter request = Request(RegistryCall::Watch);
        request.U64(id).Text(keyPath).Text(valueName);
        status = Call(request, {});
    } catch (const std::bad_alloc&) {
        // The callback kept above goes again below, as for a refusal.
    }
    if (status != ERROR_SUCCESS) {
        std::lock_guard guard(watches_->mutex);
        watches_->callbacks.erase(id);
        return status;
    }
    watch = id;
    return ERROR_SUCCESS;
}

void RemoteRegistry::Unwatch(uint64_t watch)
{
    {
        std::lock_guard guard(watches_->mutex);
        if (!watches_->callbacks.erase(watch))
            return;
    }
    {
        // Waits for a callback that is running to end.
        std::lock_guard told(watches_->tellMutex);
    }
    // A service that cannot be reached keeps no watches of this process.
    WireWriter request = Request(RegistryCall::Unwatch);
    request.U64(watch);
    Call(request, {});
}

std::function<void(WireReader& push)> RemoteRegistry::PushHandler() const
{
    return [watches = watches_](WireReader& push) { watches->Tell(push); };
}

void RemoteRegistry::Watches::Tell(WireReader& push)
{
    uint8_t kind = 0;
    uint64_t watch = 0;
    uint8_t present = 0;
    std::optional<RegistryValue> value;
    if (!push.U8(kind) || kind != uint8_t(RegistryPush::Changed) || !push.U64(watch) || !push.U8(present) ||
        present > 1)
        return;
    if (present && !ReadRegistryValue(push, value.emplace()))
        return;
    if (!push.AtEnd())
        return;
    std::lock_guard telling(tellMutex);
    std::shared_ptr<const RegistryWatchCallback> callback;
    {
        std::lock_guard guard(mutex);
        const auto found = callbacks.find(watch);
        if (found == callbacks.end())
            return;
        callback = found->second;
    }
    (*callback)(value);
}

} // namespace platform::wire
