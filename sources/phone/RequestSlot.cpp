/*
 * Follows one asynchronous request through Begin, Made, Wait and End, with Reply delivering the
 * result from outside. The replies_ setting changes only what is logged and where; return values
 * are the same for both kinds. Fields are guarded by the mutex, which Wait releases while it
 * blocks on the event.
 */
#include "phone/RequestSlot.h"

#include "app/Log.h"
#include "platform/base/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"

void RequestSlot::Begin(std::u16string_view name, DWORD timeoutMs)
{
    std::lock_guard held(mutex_);
    if (event_)
        CloseHandle(event_);
    event_ = 0;
    timeoutMs_ = 0;
    requestId_ = 0;
    result_ = 0;
    replied_ = false;
    // Kept even when no event is made, because the log lines identify the request by it.
    name_ = name;
    if (name.empty() || timeoutMs == 0)
        return;
    event_ = CreateEventW(nullptr, TRUE, FALSE, name_.c_str());
    // A name still open elsewhere keeps its state; this request starts unset.
    if (event_ && GetLastError() == ERROR_ALREADY_EXISTS)
        ResetEvent(event_);
    timeoutMs_ = timeoutMs;
}

void RequestSlot::Made(LONG requestId)
{
    std::lock_guard held(mutex_);
    requestId_ = requestId;
    // Line requests log a failed id here, so Wait returns -1 for them without logging again; phone
    // requests log it in Wait.
    if (requestId < 1 && replies_ == Replies::Line)
        WriteLogWarning(u"Call (func %s) failed: 0x%x.", name_.c_str(), DWORD(requestId));
}

int RequestSlot::Wait()
{
    HANDLE event = 0;
    DWORD timeoutMs = 0;
    {
        std::lock_guard held(mutex_);
        if (requestId_ == 0)
            return 0;
        if (requestId_ < 0) {
            if (replies_ == Replies::Phone)
                WriteLogWarning(u"Waiting failed: 0x%x.", DWORD(requestId_));
            return -1;
        }
        if (!event_)
            return 1;
        // Copied so that Reply can take the lock and set the event during the wait.
        event = event_;
        timeoutMs = timeoutMs_;
    }
    const DWORD waited = WaitForSingleObject(event, timeoutMs);
    std::lock_guard held(mutex_);
    if (waited == WAIT_OBJECT_0) {
        if (result_ < 0 && replies_ == Replies::Phone)
            WriteLogWarning(u"Waiting failed (PHONE_REPLY): 0x%x", DWORD(result_));
        // Zero and positive results are successes; only a negative one gives -1.
        return result_ >= 0 ? 1 : -1;
    }
    if (replies_ == Replies::Phone)
        WriteLogWarning(u"Waiting failed: timeout.");
    else if (waited == WAIT_TIMEOUT)
        WriteLogWarning(u"Waiting (func %s) failed: timeout.", name_.c_str());
    return -1;
}

bool RequestSlot::Reply(LONG requestId, LONG result)
{
    std::lock_guard held(mutex_);
    if (requestId_ < 1 || requestId_ != requestId)
        return false;
    result_ = result;
    replied_ = true;
    if (event_)
        SetEvent(event_);
    // Logged here rather than in Wait, so a failure is recorded even when nobody waits for the
    // request.
    if (result < 0 && replies_ == Replies::Line)
        WriteLogWarning(u"LINE_REPLY (func %s) failed er=0x%x", name_.c_str(), DWORD(result));
    return true;
}

void RequestSlot::End()
{
    std::lock_guard held(mutex_);
    if (event_)
        CloseHandle(event_);
    // The id and name stay, so a reply arriving after End is still matched and its result stored,
    // with no event to set.
    event_ = 0;
    timeoutMs_ = 0;
}

bool RequestSlot::AwaitingReply() const
{
    std::lock_guard held(mutex_);
    // Only a request with an event counts as awaited, so this turns false after End even if no
    // reply came.
    return event_ != 0 && requestId_ > 0 && !replied_;
}

void RequestSlot::Forget()
{
    std::lock_guard held(mutex_);
    event_ = 0;
    timeoutMs_ = 0;
    requestId_ = 0;
    result_ = 0;
    replied_ = false;
    name_.clear();
}
