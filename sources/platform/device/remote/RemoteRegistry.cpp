/*
 * Sends registry calls to the device service, and keeps on this side the last full listing of a
 * key's values and the callbacks of this process's watches. EnumValue fills the listing at index 0
 * and serves later indexes from it; calls that delete a key or change values drop it first. Watch
 * and Unwatch maintain the callback table, which the handler from PushHandler searches for each
 * push. Two mutexes guard the watches: one for the table, one held while a callback runs, so that
 * Unwatch can wait for it.
 */
#include "platform/device/remote/RemoteRegistry.h"

#include "platform/base/errors.h"
#include "platform/device/wire/RegistryWire.h"

#include <new>

namespace platform {

LONG RemoteRegistry::CreateKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key,
                               bool& created)
{
    return LONG(wire::Invoke<wire::registry_calls::CreateKey>(channel_.get(), base, subKey, key, created));
}

LONG RemoteRegistry::OpenKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key)
{
    return LONG(wire::Invoke<wire::registry_calls::OpenKey>(channel_.get(), base, subKey, key));
}

LONG RemoteRegistry::DeleteKey(const RegistryKey& base, std::u16string_view subKey)
{
    // Dropped whichever key it belongs to and whether or not the request succeeds. An enumeration
    // under way then goes on by single requests until it starts again at 0.
    DropListing();
    return LONG(wire::Invoke<wire::registry_calls::DeleteKey>(channel_.get(), base, subKey));
}

LONG RemoteRegistry::QueryValue(const RegistryKey& key, std::u16string_view name, RegistryValue& value)
{
    return LONG(wire::Invoke<wire::registry_calls::QueryValue>(channel_.get(), key, name, value));
}

LONG RemoteRegistry::SetValue(const RegistryKey& key, std::u16string_view name, const RegistryValue& value)
{
    DropListing();
    return LONG(wire::Invoke<wire::registry_calls::SetValue>(channel_.get(), key, name, value));
}

LONG RemoteRegistry::SetValues(const RegistryKey& key, const std::vector<NamedRegistryValue>& values)
{
    DropListing();
    return LONG(wire::Invoke<wire::registry_calls::SetValues>(channel_.get(), key, values));
}

LONG RemoteRegistry::ChangeValues(const RegistryKey& key, const std::vector<NamedRegistryValue>& values,
                                  const std::vector<std::u16string>& deletedNames)
{
    DropListing();
    return LONG(wire::Invoke<wire::registry_calls::ChangeValues>(channel_.get(), key, values, deletedNames));
}

LONG RemoteRegistry::DeleteValue(const RegistryKey& key, std::u16string_view name)
{
    DropListing();
    return LONG(wire::Invoke<wire::registry_calls::DeleteValue>(channel_.get(), key, name));
}

LONG RemoteRegistry::EnumValue(const RegistryKey& key, DWORD index, std::u16string& name,
                               RegistryValue& value)
{
    {
        // Held during the request too: a change made by another thread meanwhile waits in
        // DropListing and then discards what was read here.
        std::lock_guard held(listingMutex_);
        if (index == 0) {
            listing_.reset();
            std::vector<NamedRegistryValue> values;
            const DWORD status = wire::Invoke<wire::registry_calls::EnumValues>(channel_.get(), key, values);
            // ERROR_NOT_ENOUGH_MEMORY leaves no listing and falls through to the single request at
            // the end; other failures go to the caller.
            if (status == ERROR_SUCCESS)
                listing_ = Listing{.key = key, .values = std::move(values)};
            else if (status != ERROR_NOT_ENOUGH_MEMORY)
                return LONG(status);
        }
        // There is one listing for all keys, so path and serial must both match. Starting on a
        // second key replaces the first one's listing, and the first key's later indexes are then
        // asked of the service.
        if (listing_ && listing_->key.path == key.path && listing_->key.serial == key.serial) {
            // For a key with two values, index 0 makes the request, index 1 is answered from the
            // listing, and index 2 ends the enumeration without another request. An empty key ends
            // at index 0.
            if (index >= listing_->values.size())
                return ERROR_NO_MORE_ITEMS;
            name = listing_->values[index].name;
            value = listing_->values[index].value;
            return ERROR_SUCCESS;
        }
    }
    return LONG(wire::Invoke<wire::registry_calls::EnumValue>(channel_.get(), key, index, name, value));
}

LONG RemoteRegistry::EnumValues(const RegistryKey& key, std::vector<NamedRegistryValue>& values)
{
    return LONG(wire::Invoke<wire::registry_calls::EnumValues>(channel_.get(), key, values));
}

void RemoteRegistry::DropListing()
{
    std::lock_guard held(listingMutex_);
    listing_.reset();
}

LONG RemoteRegistry::EnumKey(const RegistryKey& key, DWORD index, std::u16string& name)
{
    return LONG(wire::Invoke<wire::registry_calls::EnumKey>(channel_.get(), key, index, name));
}

LONG RemoteRegistry::QueryInfo(const RegistryKey& key, RegistryKeyInfo& info)
{
    return LONG(wire::Invoke<wire::registry_calls::QueryInfo>(channel_.get(), key, info));
}

LONG RemoteRegistry::Watch(std::u16string_view keyPath, std::u16string_view valueName,
                           RegistryWatchCallback callback, uint64_t& watch)
{
    if (!callback)
        return ERROR_INVALID_PARAMETER;
    const uint64_t id = NewRegistryWatchId();
    {
        // The id is chosen on this side, so the callback can be listed before the request and a
        // push that follows at once finds it.
        std::lock_guard guard(watches_->mutex);
        watches_->callbacks.emplace(id, std::make_shared<const RegistryWatchCallback>(std::move(callback)));
    }
    // Stands if the request throws for lack of memory, so that the callback is removed by the same
    // path as for a refusal.
    LONG status = ERROR_NOT_ENOUGH_MEMORY;
    try {
        status = LONG(wire::Invoke<wire::registry_calls::Watch>(channel_.get(), id, keyPath, valueName));
    } catch (const std::bad_alloc&) {
        // The callback kept above goes again below, as for a refusal.
    }
    if (status != ERROR_SUCCESS) {
        std::lock_guard guard(watches_->mutex);
        watches_->callbacks.erase(id);
        return status;
    }
    // Set on success only; after a failure the caller's variable is unchanged.
    watch = id;
    return ERROR_SUCCESS;
}

void RemoteRegistry::Unwatch(uint64_t watch)
{
    {
        std::lock_guard guard(watches_->mutex);
        // The callback is removed before the wait below, so that Tell cannot find it again once
        // the wait is over. An unknown or already ended watch needs no request.
        if (!watches_->callbacks.erase(watch))
            return;
    }
    {
        // Waits for a callback that is running to end.
        std::lock_guard told(watches_->tellMutex);
    }
    // A service that cannot be reached keeps no watches of this process.
    wire::Invoke<wire::registry_calls::Unwatch>(channel_.get(), watch);
}

std::function<void(wire::WireReader& push)> RemoteRegistry::PushHandler() const
{
    return [watches = watches_](wire::WireReader& push) { watches->Tell(push); };
}

void RemoteRegistry::Watches::Tell(wire::WireReader& push)
{
    uint8_t kind = 0;
    uint64_t watch = 0;
    std::optional<RegistryValue> value;
    if (!push.U8(kind) || kind != uint8_t(wire::RegistryPush::Changed) || !push.U64(watch) ||
        !push.Optional(value, wire::ReadRegistryValue) || !push.AtEnd())
        return;
    // Taken before the lookup, so Unwatch either waits for this callback or has removed it before
    // it is found.
    std::lock_guard telling(tellMutex);
    std::shared_ptr<const RegistryWatchCallback> callback;
    {
        std::lock_guard guard(mutex);
        const auto found = callbacks.find(watch);
        if (found == callbacks.end())
            return;
        // The shared pointer keeps the callback alive if Unwatch erases it during the call. The
        // table's mutex is free by then, so other threads can add watches while it runs.
        callback = found->second;
    }
    (*callback)(value);
}

} // namespace platform
