// Waits of a test for what another process or thread does, bounded in real
// time: a test's device clock stands still unless the test moves it, so a
// time-out on it would never come. The bound lies far beyond what a working
// program needs, even on a loaded machine; reaching it is a failure, never a
// result a test expects. A condition is looked at again every few
// milliseconds as well, as a change need not signal anything a test can wait
// on (or may signal before it can be seen).
#pragma once

#include "platform/base/types.h"

#include <chrono>
#include <functional>
#include <initializer_list>

inline constexpr std::chrono::seconds kWaitLimit{30};

// WaitForMultipleObjects for any of the objects without INFINITE: the index of
// the one taken from WAIT_OBJECT_0 (the lowest signalled), WAIT_FAILED, or
// WAIT_TIMEOUT after limit.
DWORD AwaitAnyObject(std::initializer_list<HANDLE> objects, std::chrono::milliseconds limit = kWaitLimit);
inline DWORD AwaitObject(HANDLE object, std::chrono::milliseconds limit = kWaitLimit)
{
    return AwaitAnyObject({object}, limit);
}

// True once the condition holds, looked at again each time wake (unless 0) is
// signalled and every few milliseconds; false when it still fails after
// limit.
bool AwaitCondition(const std::function<bool()>& condition, HANDLE wake = 0,
                    std::chrono::milliseconds limit = kWaitLimit);

// Runs the calling thread's messages until the condition holds, looking at it
// after each message and every few milliseconds; false when it still fails
// after limit or at WM_QUIT.
bool PumpMessagesUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kWaitLimit);
