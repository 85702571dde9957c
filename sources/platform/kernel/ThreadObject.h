// A thread made by CreateThread: a detached host thread that keeps its object
// alive while it runs, so closing the last handle early is safe. The object is
// signalled once the thread has ended. Termination is cooperative: it marks
// the thread, and the thread's waits throw ThreadTerminated out to its entry.
#pragma once

#include "platform/kernel/Waitable.h"
#include "platform/kernel/thread.h"

#include <atomic>

namespace platform {

enum class ThreadStart { Running, Suspended };

class ThreadObject : public Waitable, public std::enable_shared_from_this<ThreadObject> {
public:
    // Null when the host could not start a thread.
    static std::shared_ptr<ThreadObject> Create(std::shared_ptr<Clock> clock, LPTHREAD_START_ROUTINE start,
                                                LPVOID parameter, ThreadStart how);

    // The calling thread's object; null on threads CreateThread did not make.
    static ThreadObject* Current();
    // Every thread gets its id on first use.
    static DWORD CurrentId();

    DWORD id() const { return id_; }

    // The previous suspend count, or 0xFFFFFFFF when the host thread could
    // not be started.
    DWORD Resume();
    // Ends a thread that never started at once; marks any other. Throws
    // ThreadTerminated at once when the thread terminates itself.
    void Terminate(DWORD exitCode);
    bool TerminationRequested() const { return terminating_; }
    // Throws ThreadTerminated when the thread has been marked.
    void ThrowIfTerminated() const;

    DWORD ExitCode() const;

    int priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }

    ThreadObject(std::shared_ptr<Clock> clock, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                 DWORD suspendCount);

protected:
    bool IsSignalled() const override { return ended_; }

private:
    bool Launch();
    static void Run(std::shared_ptr<ThreadObject> self);
    // Under the clock's lock.
    void End(DWORD exitCode);

    const DWORD id_;
    const LPTHREAD_START_ROUTINE start_;
    const LPVOID parameter_;
    std::atomic<int> priority_ = THREAD_PRIORITY_NORMAL;
    std::atomic<bool> terminating_ = false;
    std::atomic<DWORD> terminateCode_ = 0;
    // Under the clock's lock.
    DWORD suspendCount_;
    bool ended_ = false;
    DWORD exitCode_ = STILL_ACTIVE;
};

} // namespace platform
