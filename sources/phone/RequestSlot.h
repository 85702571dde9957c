// One asynchronous request at a time and its reply (LINE_REPLY or
// PHONE_REPLY): the request id the device gave, the reply's result, and a
// named event that the reply sets, for a request that is waited for. The
// line's slots name the request in the log by the slot's name (its event's
// name); the phone's log their own lines. The requesting thread and the line's callback both
// reach a slot, so its state is kept under a lock of its own; an event closed
// while the callback sets it is harmless, as handles are never reused.
#pragma once

#include "platform/base/types.h"

#include <mutex>
#include <string>
#include <string_view>

class RequestSlot {
public:
    enum class Replies { Line, Phone };
    explicit RequestSlot(Replies replies = Replies::Line) : replies_(replies) {}

    // Forgets the previous request and closes its event; with a name and a
    // time-out, makes the event (manual reset, not set) that Wait waits for.
    void Begin(std::u16string_view name, DWORD timeoutMs);
    // Keeps what the request function returned; on the line a value below 1
    // is logged.
    void Made(LONG requestId);
    // 0 when no request was made, -1 when it failed at once, its reply
    // failed or did not come within the time-out (logged), 1 when it
    // succeeded or is not waited for.
    int Wait();
    // A reply: false when it is not this slot's request's. A failing result
    // is logged, on the phone only when it is waited for.
    bool Reply(LONG requestId, LONG result);
    // Closes the event; a later reply is still taken and logged.
    void End();
    // A waited-for request has been made and its reply has not come.
    bool AwaitingReply() const;
    // Back to nothing without closing anything: the device the event came
    // from is gone.
    void Forget();

private:
    mutable std::mutex mutex_;
    LONG requestId_ = 0;
    HANDLE event_ = 0;
    DWORD timeoutMs_ = 0;
    LONG result_ = 0;
    bool replied_ = false;
    std::u16string name_;
    const Replies replies_;
};
