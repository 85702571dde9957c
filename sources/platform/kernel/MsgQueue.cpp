#include "platform/kernel/MsgQueue.h"

#include "platform/base/errors.h"
#include "platform/kernel/MsgQueueObject.h"
#include "platform/kernel/ThreadObject.h"
#include "platform/kernel/msgqueue.h"

#include <algorithm>

namespace platform {

MsgQueue::MsgQueue(std::shared_ptr<Clock> clock, const MsgQueueLimits& limits)
    : clock_(std::move(clock)), limits_(limits)
{
}

DWORD MsgQueue::Read(std::span<BYTE> buffer, DWORD& size, DWORD& flags, DWORD timeout)
{
    std::unique_lock held(clock_->lock());
    Await(held, timeout, [this] { return HasMessage() || Broken(MsgQueueSide::Writer); });
    if (!HasMessage())
        return Broken(MsgQueueSide::Writer) ? ERROR_PIPE_NOT_CONNECTED : ERROR_TIMEOUT;

    Message& message = messages_.front();
    size = DWORD(message.data.size());
    if (message.data.size() > buffer.size())
        return ERROR_INSUFFICIENT_BUFFER;
    std::ranges::copy(message.data, buffer.begin());
    flags = message.flags;
    if (message.flags & MSGQUEUE_MSGALERT)
        alertWaiting_ = false;
    messages_.pop_front();
    Signal(MsgQueueSide::Writer);
    return NO_ERROR;
}

DWORD MsgQueue::Write(std::span<const BYTE> message, DWORD flags, DWORD timeout)
{
    if (message.size() > limits_.maxMessageSize)
        return ERROR_INSUFFICIENT_BUFFER;
    std::unique_lock held(clock_->lock());
    Await(held, timeout, [this] { return HasRoom() || Broken(MsgQueueSide::Reader); });
    if (Broken(MsgQueueSide::Reader))
        return ERROR_PIPE_NOT_CONNECTED;
    if (!HasRoom())
        return ERROR_TIMEOUT;

    Message entry{{message.begin(), message.end()}, flags & MSGQUEUE_MSGALERT};
    // A second alert while one waits is only a hint the queue cannot honour:
    // it queues as an ordinary message.
    if (entry.flags && !alertWaiting_) {
        alertWaiting_ = true;
        messages_.push_front(std::move(entry));
    } else {
        entry.flags = 0;
        messages_.push_back(std::move(entry));
    }
    mostMessages_ = std::max(mostMessages_, messages_.size());
    Signal(MsgQueueSide::Reader);
    return NO_ERROR;
}

void MsgQueue::Describe(MSGQUEUEINFO& info) const
{
    std::lock_guard held(clock_->lock());
    info.dwFlags = limits_.flags;
    info.dwMaxMessages = limits_.maxMessages;
    info.cbMaxMessage = limits_.maxMessageSize;
    info.dwCurrentMessages = DWORD(messages_.size());
    info.dwMaxQueueMessages = DWORD(mostMessages_);
    info.wNumReaders = WORD(std::ranges::count(ends_, MsgQueueSide::Reader, &MsgQueueObject::side));
    info.wNumWriters = WORD(std::ranges::count(ends_, MsgQueueSide::Writer, &MsgQueueObject::side));
}

void MsgQueue::Attach(MsgQueueObject& end)
{
    ends_.push_back(&end);
    (end.side() == MsgQueueSide::Reader ? hadReaders_ : hadWriters_) = true;
}

void MsgQueue::Detach(MsgQueueObject& end)
{
    std::erase(ends_, &end);
    // A reader or writer blocked on the other side may now find it broken.
    clock_->Notify(this);
}

bool MsgQueue::Broken(MsgQueueSide side) const
{
    if (limits_.flags & MSGQUEUE_ALLOW_BROKEN)
        return false;
    const bool had = side == MsgQueueSide::Reader ? hadReaders_ : hadWriters_;
    return had &&
           std::ranges::none_of(ends_, [side](const MsgQueueObject* end) { return end->side() == side; });
}

void MsgQueue::Signal(MsgQueueSide side)
{
    for (MsgQueueObject* end : ends_) {
        if (end->side() == side)
            end->QueueChanged();
    }
    clock_->Notify(this);
}

void MsgQueue::Await(std::unique_lock<std::mutex>& held, DWORD timeout, const std::function<bool()>& ready)
{
    ThreadObject* const self = ThreadObject::Current();
    if (self)
        self->ThrowIfTerminated();
    const uint64_t deadline = timeout == INFINITE ? Clock::kNoDeadline : clock_->Ticks() + timeout;
    clock_->WaitUntil(
        held, deadline, [&] { return ready() || (self && self->TerminationRequested()); }, this);
    if (self)
        self->ThrowIfTerminated();
}

} // namespace platform
