// Synchronisation: critical sections, events (manual and auto reset, named and
// unnamed, with a pointer-sized data word), waits on one or several objects
// with time-outs on the device clock, and interlocked operations. A named
// event opened again is the same object; it lives while a handle to it is open.
// Names are case-sensitive and device-wide: when the device service runs, a
// named event lives there and every process of the device that uses the name
// shares it, and a process that ends closes its handles. An empty name makes
// an unnamed event, which stays in its process. Events and threads can be
// waited for. A wait for any object takes the lowest-numbered one signalled and
// consumes only that one; a wait for all takes them all at once or none, and
// cannot include a shared named event (ERROR_INVALID_PARAMETER), as the
// platform has no wait for all. A time-out of 0 polls, INFINITE never ends.
// Waits are interruptible: a thread ended with TerminateThread leaves any wait
// by unwinding (see thread.h); entering a critical section is not.
#pragma once

#include "platform/base/types.h"

#include <mutex>

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED = 0x80;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

inline constexpr DWORD EVENT_PULSE = 1;
inline constexpr DWORD EVENT_RESET = 2;
inline constexpr DWORD EVENT_SET = 3;

inline constexpr DWORD EVENT_ALL_ACCESS = 0x1F0003;
inline constexpr DWORD SYNCHRONIZE = 0x00100000;

// A recursive lock, as the platform's critical section is. Its constructor
// makes the lock, so InitializeCriticalSection and DeleteCriticalSection only
// keep the platform's calling pattern.
struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);

// With a name that exists already, returns a new handle to the same event,
// leaves its state alone and sets the last error to ERROR_ALREADY_EXISTS;
// otherwise sets it to 0. OpenEventW fails with ERROR_FILE_NOT_FOUND when no
// event has the name.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
HANDLE OpenEventW(DWORD access, BOOL inherit, LPCWSTR name);
BOOL EventModify(HANDLE event, DWORD function);
inline BOOL SetEvent(HANDLE event)
{
    return EventModify(event, EVENT_SET);
}
inline BOOL ResetEvent(HANDLE event)
{
    return EventModify(event, EVENT_RESET);
}
inline BOOL PulseEvent(HANDLE event)
{
    return EventModify(event, EVENT_PULSE);
}
BOOL SetEventData(HANDLE event, DWORD_PTR data);
DWORD_PTR GetEventData(HANDLE event);

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

LONG InterlockedIncrement(LONG volatile* value);
LONG InterlockedDecrement(LONG volatile* value);
LONG InterlockedExchange(LONG volatile* target, LONG value);
LONG InterlockedExchangeAdd(LONG volatile* target, LONG value);
LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand);
