// One asynchronous phone request and its PHONE_REPLY: the request id the
// phone gave, the reply's result, and, for a request that is waited for, a
// named event that the reply sets. The requesting thread and the phone's
// callback both reach a slot, so its state is kept under a lock of its own.
#pragma once

#include "platform/base/types.h"

#include <mutex>
#include <string_view>

class PhoneRequestSlot {
public:
    // Forgets the previous request; with a name and a time-out, makes the
    // event (manual reset, not set) that Wait waits for.
    void Begin(std::u16string_view eventName, DWORD timeoutMs);
    void Made(LONG requestId);
    // 0 when no request was made; -1 when it failed at once, its reply
    // failed or did not come within the time-out (logged); 1 when it
    // succeeded or is not waited for.
    int Wait();
    // A PHONE_REPLY: false when it is not this slot's request's.
    bool Reply(LONG requestId, LONG result);
    // Forgets the request and closes the event.
    void End();
    // Back to nothing without closing anything: the device the event came
    // from is gone.
    void Forget();

private:
    mutable std::mutex mutex_;
    LONG requestId_ = 0;
    HANDLE event_ = 0;
    DWORD timeoutMs_ = 0;
    LONG result_ = 0;
};
