#include "phone/CallStateWatch.h"

#include "platform/base/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"

#include <string>

void CallStateWatch::Arm(std::u16string_view name, HCALL call, DWORD lastReported)
{
    Clear();
    const std::u16string eventName(name);
    event_ = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    // Two watches share a name; the other's state is not this one's.
    if (event_ && GetLastError() == ERROR_ALREADY_EXISTS)
        ResetEvent(event_);
    call_ = call;
    if (lastReported == state_)
        Signal(call);
}

void CallStateWatch::Signal(HCALL call)
{
    if (!event_ || call_ != call)
        return;
    fired_ = true;
    SetEvent(event_);
}

void CallStateWatch::Clear()
{
    if (event_)
        CloseHandle(event_);
    Forget();
}

void CallStateWatch::Forget()
{
    event_ = 0;
    call_ = 0;
    fired_ = false;
}
