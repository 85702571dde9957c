#include "platform/device/wire/RegistryWire.h"

#include "platform/base/errors.h"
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

void WriteRegistryKeyInfo(WireWriter& writer, const RegistryKeyInfo& info)
{
    writer.U32(info.subKeys)
        .U32(info.maxSubKeyLength)
        .U32(info.values)
        .U32(info.maxValueNameLength)
        .U32(info.maxValueLength);
}

bool ReadRegistryKeyInfo(WireReader& reader, RegistryKeyInfo& info)
{
    return reader.U32(info.subKeys) && reader.U32(info.maxSubKeyLength) && reader.U32(info.values) &&
           reader.U32(info.maxValueNameLength) && reader.U32(info.maxValueLength);
}

std::vector<uint8_t> RegistryChangedPush(uint64_t watch, const std::optional<RegistryValue>& value)
{
    WireWriter writer = ServiceMessage(RegistryPush::Changed);
    writer.U64(watch).Optional(value, WriteRegistryValue);
    return writer.Take();
}

LONG RemoteRegistry::CreateKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key,
                               bool& created)
{
    return LONG(Invoke<registry_calls::CreateKey>(channel_.get(), base, subKey, key, created));
}

LONG RemoteRegistry::OpenKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key)
{
    return LONG(Invoke<registry_calls::OpenKey>(channel_.get(), base, subKey, key));
}

LONG RemoteRegistry::DeleteKey(const RegistryKey& base, std::u16string_view subKey)
{
    return LONG(Invoke<registry_calls::DeleteKey>(channel_.get(), base, subKey));
}

LONG RemoteRegistry::QueryValue(const RegistryKey& key, std::u16string_view name, RegistryValue& value)
{
    return LONG(Invoke<registry_calls::QueryValue>(channel_.get(), key, name, value));
}

LONG RemoteRegistry::SetValue(const RegistryKey& key, std::u16string_view name, const RegistryValue& value)
{
    return LONG(Invoke<registry_calls::SetValue>(channel_.get(), key, name, value));
}

LONG RemoteRegistry::DeleteValue(const RegistryKey& key, std::u16string_view name)
{
    return LONG(Invoke<registry_calls::DeleteValue>(channel_.get(), key, name));
}

LONG RemoteRegistry::EnumValue(const RegistryKey& key, DWORD index, std::u16string& name,
                               RegistryValue& value)
{
    return LONG(Invoke<registry_calls::EnumValue>(channel_.get(), key, index, name, value));
}

LONG RemoteRegistry::EnumKey(const RegistryKey& key, DWORD index, std::u16string& name)
{
    return LONG(Invoke<registry_calls::EnumKey>(channel_.get(), key, index, name));
}

LONG RemoteRegistry::QueryInfo(const RegistryKey& key, RegistryKeyInfo& info)
{
    return LONG(Invoke<registry_calls::QueryInfo>(channel_.get(), key, info));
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
        status = LONG(Invoke<registry_calls::Watch>(channel_.get(), id, keyPath, valueName));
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
    Invoke<registry_calls::Unwatch>(channel_.get(), watch);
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
