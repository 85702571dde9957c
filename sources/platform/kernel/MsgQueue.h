// The messages of one point-to-point queue and the ends attached to it. Its
// state belongs to its clock's lock, so that its ends can be waited for like
// any other kernel object. A side that had ends and has none left breaks the
// queue for the other side: reads of an empty queue and all writes then fail
// with ERROR_PIPE_NOT_CONNECTED, unless the queue allows broken use. Blocking
// reads and writes wait on the clock and leave when the queue breaks.
#pragma once

#include "platform/base/types.h"
#include "platform/device/Clock.h"

#include <deque>
#include <memory>
#include <span>
#include <vector>

struct MSGQUEUEINFO;

namespace platform {

class MsgQueueObject;

enum class MsgQueueSide { Reader, Writer };

struct MsgQueueLimits {
    DWORD flags = 0;
    // 0 for no limit.
    DWORD maxMessages = 0;
    DWORD maxMessageSize = 0;
};

class MsgQueue {
public:
    MsgQueue(std::shared_ptr<Clock> clock, const MsgQueueLimits& limits);

    const std::shared_ptr<Clock>& sharedClock() const { return clock_; }

    // Results are the platform's error codes. Read gives the oldest message
    // (an alert message first) into buffer; size gets the message's size, also
    // when buffer is too small, in which case the message stays.
    DWORD Read(std::span<BYTE> buffer, DWORD& size, DWORD& flags, DWORD timeout);
    DWORD Write(std::span<const BYTE> message, DWORD flags, DWORD timeout);
    void Describe(MSGQUEUEINFO& info) const;

    // Under the clock's lock: for MsgQueueObject, whose handles are the ends.
    void Attach(MsgQueueObject& end);
    void Detach(MsgQueueObject& end);
    bool HasMessage() const { return !messages_.empty(); }
    bool HasRoom() const { return limits_.maxMessages == 0 || messages_.size() < limits_.maxMessages; }

private:
    struct Message {
        std::vector<BYTE> data;
        DWORD flags;
    };

    // Under the clock's lock.
    bool Broken(MsgQueueSide side) const;
    void Signal(MsgQueueSide side);
    // The calling thread's wait on the clock; throws ThreadTerminated as waits do.
    void Await(std::unique_lock<std::mutex>& held, DWORD timeout, const std::function<bool()>& ready);

    const std::shared_ptr<Clock> clock_;
    const MsgQueueLimits limits_;
    std::deque<Message> messages_;
    // At most one alert message waits at a time, at the front.
    bool alertWaiting_ = false;
    size_t mostMessages_ = 0;
    std::vector<MsgQueueObject*> ends_;
    bool hadReaders_ = false;
    bool hadWriters_ = false;
};

} // namespace platform
