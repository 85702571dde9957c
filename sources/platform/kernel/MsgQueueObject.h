// One end of a message queue: what a message queue handle holds. Each handle
// is an end of its own, so a queue counts its readers and writers by their
// open handles. A reading end is signalled while a message waits, a writing
// end while the queue has room; a wait takes nothing from the queue.
#pragma once

#include "platform/kernel/MsgQueue.h"
#include "platform/kernel/Waitable.h"

namespace platform {

class MsgQueueObject : public Waitable {
public:
    MsgQueueObject(std::shared_ptr<MsgQueue> queue, MsgQueueSide side);
    ~MsgQueueObject() override;

    MsgQueue& queue() const { return *queue_; }
    const std::shared_ptr<MsgQueue>& sharedQueue() const { return queue_; }
    MsgQueueSide side() const { return side_; }

    // Under the clock's lock, after the queue changed in a way that may
    // signal this end.
    void QueueChanged() { Signalled(); }

protected:
    bool IsSignalled() const override;

private:
    const std::shared_ptr<MsgQueue> queue_;
    const MsgQueueSide side_;
};

} // namespace platform
