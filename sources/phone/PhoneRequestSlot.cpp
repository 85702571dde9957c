/*
 * Carries one asynchronous phone request from start to reply. The requester runs Begin, makes the
 * request, passes its id to Made, blocks in Wait and finishes with End, while Reply stores the
 * result and sets the event. Every method reads and writes the fields under the mutex, which Wait
 * releases while it blocks.
 */
#include "phone/PhoneRequestSlot.h"

#include "app/Log.h"
#include "platform/base/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"

#include <string>
#include <utility>

void PhoneRequestSlot::Begin(std::u16string_view eventName, DWORD timeoutMs)
{
    std::lock_guard held(mutex_);
    if (event_)
        CloseHandle(std::exchange(event_, 0));
    requestId_ = 0;
    result_ = 0;
    timeoutMs_ = 0;
    if (eventName.empty() || timeoutMs == 0)
        return;
    const std::u16string name(eventName);
    // Manual reset keeps the event set, so a reply that arrives after Made but before Wait still
    // ends the wait at once.
    event_ = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    // A name still open elsewhere keeps its state; this request starts unset.
    if (event_ && GetLastError() == ERROR_ALREADY_EXISTS)
        ResetEvent(event_);
    timeoutMs_ = timeoutMs;
}

void PhoneRequestSlot::Made(LONG requestId)
{
    std::lock_guard held(mutex_);
    requestId_ = requestId;
}

int PhoneRequestSlot::Wait()
{
    HANDLE event = 0;
    DWORD timeoutMs = 0;
    {
        // Copies the handle and time-out so the lock is free while waiting; Reply needs that lock
        // to set the event.
        std::lock_guard held(mutex_);
        if (requestId_ == 0)
            return 0;
        if (requestId_ < 0) {
            WriteLogWarning(u"Waiting failed: 0x%x.", DWORD(requestId_));
            return -1;
        }
        if (!event_)
            return 1;
        event = event_;
        timeoutMs = timeoutMs_;
    }
    const DWORD waited = WaitForSingleObject(event, timeoutMs);
    std::lock_guard held(mutex_);
    if (waited != WAIT_OBJECT_0) {
        WriteLogWarning(u"Waiting failed: timeout.");
        return -1;
    }
    if (result_ < 0) {
        WriteLogWarning(u"Waiting failed (PHONE_REPLY): 0x%x", DWORD(result_));
        return -1;
    }
    return 1;
}

bool PhoneRequestSlot::Reply(LONG requestId, LONG result)
{
    std::lock_guard held(mutex_);
    // Made stores positive ids for pending requests, so a slot holding 0 or a negative error
    // accepts no reply.
    if (requestId_ < 1 || requestId_ != requestId)
        return false;
    result_ = result;
    if (event_)
        SetEvent(event_);
    return true;
}

void PhoneRequestSlot::End()
{
    std::lock_guard held(mutex_);
    if (event_)
        CloseHandle(std::exchange(event_, 0));
    requestId_ = 0;
    result_ = 0;
    timeoutMs_ = 0;
}

void PhoneRequestSlot::Forget()
{
    std::lock_guard held(mutex_);
    event_ = 0;
    requestId_ = 0;
    result_ = 0;
    timeoutMs_ = 0;
}
