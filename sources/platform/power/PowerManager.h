// The device's power manager, as far as notifications go: the message queues
// that asked for them, each through a writing end of its own, and the
// broadcast of a power transition into them. A notification is written
// without waiting, so a full or broken queue misses it.
#pragma once

#include "platform/base/types.h"

#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace platform {

class MsgQueue;
class MsgQueueObject;

class PowerManager {
public:
    PowerManager();
    ~PowerManager();
    PowerManager(const PowerManager&) = delete;
    PowerManager& operator=(const PowerManager&) = delete;

    // The handle of the new registration, from HandleTable::NewValue.
    HANDLE Register(std::shared_ptr<MsgQueue> queue, DWORD flags);
    bool Unregister(HANDLE notifications);

    // Writes a PBT_TRANSITION record into every queue that asked for
    // transitions; returns how many took it.
    size_t BroadcastTransition(DWORD stateFlags, std::u16string_view stateName);
    // The device switched on ("on", POWER_STATE_ON) or off ("suspend",
    // POWER_STATE_SUSPEND), as a transition.
    size_t BroadcastDevicePower(bool on);

private:
    struct Registration {
        std::shared_ptr<MsgQueueObject> writer;
        DWORD flags;
    };

    std::mutex mutex_;
    std::map<HANDLE, Registration> registrations_;
};

} // namespace platform
