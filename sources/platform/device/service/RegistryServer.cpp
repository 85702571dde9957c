/*
 * Passes registry requests on to a registry it does not own and keeps the link between a process's
 * watch ids and the registry's. Plain calls go directly to the registry; Watch and Unwatch come
 * through here because they depend on the caller. A change runs the other way, from the registry's
 * callback through the push function to the process.
 */
#include "platform/device/service/RegistryServer.h"

#include "platform/base/errors.h"
#include "platform/device/wire/RegistryWire.h"

namespace platform {

RegistryServer::RegistryServer(RegistryService& registry, PushFunction push)
    : registry_(registry), push_(std::move(push))
{
// Expanded for the names in the call list, so a listed name must be both a type in registry_calls
// and a method of RegistryService.
#define TOLVAR_REGISTRY_ANSWER(Name)                                                                         \
    calls_.On<wire::registry_calls::Name>(&registry_, &RegistryService::Name);
    TOLVAR_REGISTRY_CALLS(TOLVAR_REGISTRY_ANSWER)
#undef TOLVAR_REGISTRY_ANSWER
    calls_.On<wire::registry_calls::Watch>(this, &RegistryServer::Watch);
    calls_.On<wire::registry_calls::Unwatch>(this, &RegistryServer::Unwatch);
    calls_.On<wire::registry_calls::SetValues>(&registry_, &RegistryService::SetValues);
    calls_.On<wire::registry_calls::EnumValues>(&registry_, &RegistryService::EnumValues);
    calls_.On<wire::registry_calls::ChangeValues>(&registry_, &RegistryService::ChangeValues);
}

RegistryServer::~RegistryServer()
{
    // The registry is only referenced, so watches left in it would go on calling the push function
    // after this server is gone.
    for (const auto& [owner, watch] : watches_)
        registry_.Unwatch(watch);
}

std::vector<uint8_t> RegistryServer::Answer(DWORD caller, wire::WireReader& request)
{
    return calls_.Answer(caller, request);
}

LONG RegistryServer::Watch(DWORD caller, uint64_t watch, std::u16string_view keyPath,
                           std::u16string_view valueName)
{
    if (caller == 0)
        return ERROR_NOT_SUPPORTED;
    // Held across the registry's Watch, so two requests with the same id cannot both pass the
    // check, and an Unwatch cannot run before the id is recorded.
    std::lock_guard guard(mutex_);
    if (watches_.contains({caller, watch}))
        return ERROR_ALREADY_EXISTS;
    uint64_t registryWatch = 0;
    const LONG status = registry_.Watch(
        keyPath, valueName,
        [push = push_, caller, watch](const std::optional<RegistryValue>& value) {
            push(caller, wire::RegistryChangedPush(watch, value));
        },
        registryWatch);
    if (status == ERROR_SUCCESS)
        watches_.emplace(std::pair(caller, watch), registryWatch);
    return status;
}

LONG RegistryServer::Unwatch(DWORD caller, uint64_t watch)
{
    uint64_t registryWatch = 0;
    {
        std::lock_guard guard(mutex_);
        const auto found = watches_.find({caller, watch});
        if (found == watches_.end())
            return ERROR_INVALID_PARAMETER;
        registryWatch = found->second;
        watches_.erase(found);
    }
    // The entry is already erased, so a second Unwatch of the same id fails, and the registry is
    // called with mutex_ free.
    registry_.Unwatch(registryWatch);
    return ERROR_SUCCESS;
}

void RegistryServer::ProcessLeft(DWORD processId)
{
    // Collected first and ended after the lock is released, so other processes' watch requests do
    // not wait for the registry.
    std::vector<uint64_t> ended;
    {
        std::lock_guard guard(mutex_);
        for (auto it = watches_.lower_bound({processId, 0});
             it != watches_.end() && it->first.first == processId;) {
            ended.push_back(it->second);
            it = watches_.erase(it);
        }
    }
    for (const uint64_t watch : ended)
        registry_.Unwatch(watch);
}

} // namespace platform
