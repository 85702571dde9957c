// Threads. A thread handle is signalled when the thread has ended; it may be
// closed while the thread runs. Sleep and waits run on the device clock, so a
// virtual clock wakes them only when a test advances it; Sleep(0) yields.
// TerminateThread cannot stop code that never waits; it marks the thread, and
// the thread's next (or current) Sleep or wait leaves by throwing
// platform::ThreadTerminated, which the thread's entry catches. A thread never
// started (CREATE_SUSPENDED) ends at once; a thread that terminates itself
// leaves at once by the same throw. ExitThread throws the same way, so it may
// only be called on threads made by CreateThread. Thread ids are 32-bit and
// stable for a thread's life; threads the platform did not start get theirs on
// first use. Priorities are recorded only; the host schedules every thread
// alike.
#pragma once

#include "platform/base/types.h"

inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD STILL_ACTIVE = 259;

inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 0;
inline constexpr int THREAD_PRIORITY_HIGHEST = 1;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 2;
inline constexpr int THREAD_PRIORITY_NORMAL = 3;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = 4;
inline constexpr int THREAD_PRIORITY_LOWEST = 5;
inline constexpr int THREAD_PRIORITY_ABOVE_IDLE = 6;
inline constexpr int THREAD_PRIORITY_IDLE = 7;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, DWORD stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);
DWORD ResumeThread(HANDLE thread);
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// A pseudo handle that stands for the calling thread wherever a thread handle
// is taken; it need not be closed. Threads CreateThread did not make have no
// object, and calls on their pseudo handle fail with ERROR_INVALID_HANDLE.
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
[[noreturn]] void ExitThread(DWORD exitCode);
void Sleep(DWORD milliseconds);

namespace platform {

// Thrown out of Sleep and waits in a thread that TerminateThread ended. It is
// deliberately not a std::exception.
struct ThreadTerminated {
    DWORD exitCode;
};

} // namespace platform
