#include "platform/device/wire/RegistryWire.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ServiceCall.h"
#include "platform/device/wire/ServiceMessage.h"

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
    WireWriter writer = ServiceMessage(RegistryPush::Changed);
    writer.U64(watch).Optional(value, WriteRegistryValue);
    return writer.Take();
}

namespace {

WireWriter Request(RegistryCall call, const RegistryKey& key)
{
    WireWriter writer = ServiceMessage(call);
    WriteRegistryKey(writer, key);
    return writer;
}

} // namespace

LONG RemoteRegistry::CreateKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key,
                               bool& created)
{
    WireWriter request = Request(RegistryCall::CreateKey, base);
    request.Text(subKey);
    RegistryKey made;
    bool wasCreated = false;
    const LONG status = CallService(channel_.get(), request, [&](WireReader& reader) {
        return ReadRegistryKey(reader, made) && reader.Flag(wasCreated);
    });
    if (status == ERROR_SUCCESS) {
        key = std::move(made);
        created = wasCreated;
    }
    return status;
}

LONG RemoteRegistry::OpenKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key)
{
    WireWriter request = Request(RegistryCall::OpenKey, base);
    request.Text(subKey);
    return CallForResult(channel_.get(), request, key, ReadRegistryKey);
}

LONG RemoteRegistry::DeleteKey(const RegistryKey& base, std::u16string_view subKey)
{
    WireWriter request = Request(RegistryCall::DeleteKey, base);
    request.Text(subKey);
    return CallService(channel_.get(), request);
}

LONG RemoteRegistry::QueryValue(const RegistryKey& key, std::u16string_view name, RegistryValue& value)
{
    WireWriter request = Request(RegistryCall::QueryValue, key);
    request.Text(name);
    return CallForResult(channel_.get(), request, value, ReadRegistryValue);
}

LONG RemoteRegistry::SetValue(const RegistryKey& key, std::u16string_view name, const RegistryValue& value)
{
    WireWriter request = Request(RegistryCall::SetValue, key);
    request.Text(name);
    WriteRegistryValue(request, value);
    return CallService(channel_.get(), request);
}

LONG RemoteRegistry::DeleteValue(const RegistryKey& key, std::u16string_view name)
{
    WireWriter request = Request(RegistryCall::DeleteValue, key);
    request.Text(name);
    return CallService(channel_.get(), request);
}

LONG RemoteRegistry::EnumValue(const RegistryKey& key, DWORD index, std::u16string& name,
                               RegistryValue& value)
{
    WireWriter request = Request(RegistryCall::EnumValue, key);
    request.U32(index);
    std::u16string readName;
    RegistryValue read;
    const LONG status = CallService(channel_.get(), request, [&](WireReader& reader) {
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
    return CallForResult(channel_.get(), request, name,
                         [](WireReader& reader, std::u16string& read) { return reader.Text(read); });
}

LONG RemoteRegistry::QueryInfo(const RegistryKey& key, RegistryKeyInfo& info)
{
    return CallForResult(channel_.get(), Request(RegistryCall::QueryInfo, key), info,
                         [](WireReader& reader, RegistryKeyInfo& read) {
                             return reader.U32(read.subKeys) && reader.U32(read.maxSubKeyLength) &&
                                    reader.U32(read.values) && reader.U32(read.maxValueNameLength) &&
                                    reader.U32(read.maxValueLength);
                         });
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
        WireWriter request = ServiceMessage(RegistryCall::Watch);
        request.U64(id).Text(keyPath).Text(valueName);
        status = CallService(channel_.get(), request);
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
    WireWriter request = ServiceMessage(RegistryCall::Unwatch);
    request.U64(watch);
    CallService(channel_.get(), request);
}

std::function<void(WireReader& push)> RemoteRegistry::PushHandler() const
{
    return [watches = watches_](WireReader& push) { watches->Tell(push); };
}

void RemoteRegistry::Watches::Tell(WireReader& push)
{
    uint8_t kind = 0;
    uint64_t watch = 0;
    std::optional<RegistryValue> value;
    if (!push.U8(kind) || kind != uint8_t(RegistryPush::Changed) || !push.U64(watch) ||
        !push.Optional(value, ReadRegistryValue) || !push.AtEnd())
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
