#include "platform/kernel/thread.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/kernel/ThreadObject.h"

#include <thread>

namespace {

using platform::ThreadObject;

constexpr HANDLE kCurrentThread = 0xFFFFFFFEu;

std::shared_ptr<ThreadObject> LookupThread(HANDLE handle)
{
    std::shared_ptr<ThreadObject> thread;
    if (handle != kCurrentThread)
        thread = platform::HandleTable::Instance().Get<ThreadObject>(handle);
    else if (ThreadObject* current = ThreadObject::Current())
        thread = current->shared_from_this();
    if (!thread)
        SetLastError(ERROR_INVALID_HANDLE);
    return thread;
}

} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    LPDWORD threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto how =
        flags & CREATE_SUSPENDED ? platform::ThreadStart::Suspended : platform::ThreadStart::Running;
    auto thread = ThreadObject::Create(platform::Device::Current().sharedClock(), start, parameter, how);
    if (!thread) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (threadId)
        *threadId = thread->id();
    return platform::HandleTable::Instance().Add(std::move(thread));
}

DWORD ResumeThread(HANDLE handle)
{
    const auto thread = LookupThread(handle);
    if (!thread)
        return 0xFFFFFFFFu;
    const DWORD previous = thread->Resume();
    if (previous == 0xFFFFFFFFu)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return previous;
}

BOOL TerminateThread(HANDLE handle, DWORD exitCode)
{
    const auto thread = LookupThread(handle);
    if (!thread)
        return FALSE;
    thread->Terminate(exitCode);
    return TRUE;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode)
{
    const auto thread = LookupThread(handle);
    if (!thread)
        return FALSE;
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = thread->ExitCode();
    return TRUE;
}

BOOL SetThreadPriority(HANDLE handle, int priority)
{
    const auto thread = LookupThread(handle);
    if (!thread)
        return FALSE;
    if (priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    thread->SetPriority(priority);
    return TRUE;
}

int GetThreadPriority(HANDLE handle)
{
    const auto thread = LookupThread(handle);
    return thread ? thread->priority() : THREAD_PRIORITY_ERROR_RETURN;
}

HANDLE GetCurrentThread()
{
    return kCurrentThread;
}

DWORD GetCurrentThreadId()
{
    return ThreadObject::CurrentId();
}

void ExitThread(DWORD exitCode)
{
    throw platform::ThreadTerminated{exitCode};
}

void Sleep(DWORD milliseconds)
{
    const auto clock = platform::Device::Current().sharedClock();
    platform::Waitable::Wait(*clock, {}, platform::WaitMode::Any, milliseconds);
    if (milliseconds == 0)
        std::this_thread::yield();
}
