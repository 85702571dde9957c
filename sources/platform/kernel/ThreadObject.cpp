#include "platform/kernel/ThreadObject.h"

#include "platform/device/RunningThreads.h"

#include <system_error>
#include <thread>

namespace platform {

namespace {

constexpr DWORD kResumeFailed = 0xFFFFFFFFu;

std::atomic<DWORD> g_nextThreadId{0x100};
thread_local DWORD t_threadId = 0;
thread_local ThreadObject* t_thread = nullptr;

DWORD NewThreadId()
{
    return g_nextThreadId.fetch_add(4);
}

} // namespace

ThreadObject::ThreadObject(std::shared_ptr<Clock> clock, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                           DWORD suspendCount)
    : Waitable(std::move(clock)), id_(NewThreadId()), start_(start), parameter_(parameter),
      suspendCount_(suspendCount)
{
}

std::shared_ptr<ThreadObject> ThreadObject::Create(std::shared_ptr<Clock> clock, LPTHREAD_START_ROUTINE start,
                                                   LPVOID parameter, ThreadStart how)
{
    auto thread = std::make_shared<ThreadObject>(std::move(clock), start, parameter,
                                                 how == ThreadStart::Suspended ? 1 : 0);
    if (how == ThreadStart::Running && !thread->Launch())
        return nullptr;
    return thread;
}

ThreadObject* ThreadObject::Current()
{
    return t_thread;
}

DWORD ThreadObject::CurrentId()
{
    if (!t_threadId)
        t_threadId = NewThreadId();
    return t_threadId;
}

bool ThreadObject::Launch()
{
    RunningThreads::Started();
    try {
        std::thread(&ThreadObject::Run, shared_from_this()).detach();
        return true;
    } catch (const std::system_error&) {
        RunningThreads::Ended();
        return false;
    }
}

void ThreadObject::Run(std::shared_ptr<ThreadObject> self)
{
    RunningThreads::CountCurrent();
    t_thread = self.get();
    t_threadId = self->id_;
    DWORD exitCode = 0;
    try {
        self->ThrowIfTerminated();
        exitCode = self->start_(self->parameter_);
    } catch (const ThreadTerminated& terminated) {
        exitCode = terminated.exitCode;
    }
    {
        std::lock_guard held(self->clock().lock());
        self->End(exitCode);
    }
    t_thread = nullptr;
    RunningThreads::Ended();
}

DWORD ThreadObject::Resume()
{
    std::unique_lock held(clock().lock());
    const DWORD previous = suspendCount_;
    if (previous == 0 || --suspendCount_ > 0 || ended_)
        return previous;
    held.unlock();
    return Launch() ? previous : kResumeFailed;
}

void ThreadObject::Terminate(DWORD exitCode)
{
    if (this == Current())
        throw ThreadTerminated{exitCode};
    std::lock_guard held(clock().lock());
    if (ended_ || terminating_)
        return;
    if (suspendCount_ > 0) {
        End(exitCode);
        return;
    }
    terminateCode_ = exitCode;
    terminating_ = true;
    clock().Notify();
}

void ThreadObject::ThrowIfTerminated() const
{
    if (terminating_)
        throw ThreadTerminated{terminateCode_};
}

DWORD ThreadObject::ExitCode() const
{
    std::lock_guard held(clock().lock());
    return exitCode_;
}

void ThreadObject::End(DWORD exitCode)
{
    ended_ = true;
    exitCode_ = exitCode;
    Signalled();
}

} // namespace platform
