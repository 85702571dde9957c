#include "platform/kernel/MsgQueueNames.h"

namespace platform {

std::shared_ptr<MsgQueue> MsgQueueNames::FindOrCreate(std::u16string_view name,
                                                      const std::shared_ptr<Clock>& clock,
                                                      const MsgQueueLimits& limits, bool& created)
{
    std::lock_guard held(mutex_);
    std::erase_if(queues_, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<MsgQueue>& slot = queues_[std::u16string(name)];
    std::shared_ptr<MsgQueue> queue = slot.lock();
    created = !queue;
    if (created) {
        queue = std::make_shared<MsgQueue>(clock, limits);
        slot = queue;
    }
    return queue;
}

} // namespace platform
