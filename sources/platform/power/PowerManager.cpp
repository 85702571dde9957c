#include "platform/power/PowerManager.h"

#include "platform/base/errors.h"
#include "platform/kernel/MsgQueueObject.h"
#include "platform/power/power.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// The record as the device lays it out: three DWORDs, then the name with its
// terminator.
std::vector<BYTE> TransitionRecord(DWORD stateFlags, std::u16string_view stateName)
{
    const DWORD nameBytes = DWORD((stateName.size() + 1) * sizeof(WCHAR));
    const size_t header = offsetof(POWER_BROADCAST, SystemPowerState);
    std::vector<BYTE> record(header + nameBytes);
    const DWORD fields[] = {PBT_TRANSITION, stateFlags, nameBytes};
    static_assert(sizeof(fields) == offsetof(POWER_BROADCAST, SystemPowerState));
    std::memcpy(record.data(), fields, sizeof(fields));
    std::memcpy(record.data() + header, stateName.data(), stateName.size() * sizeof(WCHAR));
    return record;
}

} // namespace

PowerManager::PowerManager() = default;
PowerManager::~PowerManager() = default;

HANDLE PowerManager::Register(std::shared_ptr<MsgQueue> queue, DWORD flags)
{
    auto writer = std::make_shared<MsgQueueObject>(std::move(queue), MsgQueueSide::Writer);
    const HANDLE handle = HandleTable::NewValue();
    std::lock_guard held(mutex_);
    registrations_.emplace(handle, Registration{std::move(writer), flags});
    return handle;
}

bool PowerManager::Unregister(HANDLE notifications)
{
    // Declared before the lock, so that the writer closes after it is released.
    std::shared_ptr<MsgQueueObject> writer;
    std::lock_guard held(mutex_);
    const auto it = registrations_.find(notifications);
    if (it == registrations_.end())
        return false;
    writer = std::move(it->second.writer);
    registrations_.erase(it);
    return true;
}

size_t PowerManager::BroadcastTransition(DWORD stateFlags, std::u16string_view stateName)
{
    const std::vector<BYTE> record = TransitionRecord(stateFlags, stateName);
    // Under the lock, so that no record reaches a queue after its
    // StopPowerNotifications returned.
    std::lock_guard held(mutex_);
    size_t delivered = 0;
    for (const auto& [handle, registration] : registrations_) {
        if ((registration.flags & PBT_TRANSITION) &&
            registration.writer->queue().Write(record, 0, 0) == NO_ERROR)
            ++delivered;
    }
    return delivered;
}

size_t PowerManager::BroadcastDevicePower(bool on)
{
    return on ? BroadcastTransition(POWER_STATE_ON, u"on")
              : BroadcastTransition(POWER_STATE_SUSPEND, u"suspend");
}

} // namespace platform
