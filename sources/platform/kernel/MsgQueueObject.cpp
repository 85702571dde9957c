#include "platform/kernel/MsgQueueObject.h"

namespace platform {

MsgQueueObject::MsgQueueObject(std::shared_ptr<MsgQueue> queue, MsgQueueSide side)
    : Waitable(queue->sharedClock()), queue_(std::move(queue)), side_(side)
{
    std::lock_guard held(clock().lock());
    queue_->Attach(*this);
}

MsgQueueObject::~MsgQueueObject()
{
    std::lock_guard held(clock().lock());
    queue_->Detach(*this);
}

bool MsgQueueObject::IsSignalled() const
{
    return side_ == MsgQueueSide::Reader ? queue_->HasMessage() : queue_->HasRoom();
}

} // namespace platform
