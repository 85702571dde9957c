// The device's named message queues. A name keeps no queue alive: a queue
// lives while one of its ends is open, so a name whose last end was closed
// makes a fresh queue. Names are case-sensitive, as kernel object names are,
// and apart from the names of events.
#pragma once

#include "platform/kernel/MsgQueue.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class MsgQueueNames {
public:
    // The queue with that name, or a new one with limits; created tells
    // which. A queue found keeps the limits it was made with.
    std::shared_ptr<MsgQueue> FindOrCreate(std::u16string_view name, const std::shared_ptr<Clock>& clock,
                                           const MsgQueueLimits& limits, bool& created);

private:
    std::mutex mutex_;
    std::map<std::u16string, std::weak_ptr<MsgQueue>, std::less<>> queues_;
};

} // namespace platform
