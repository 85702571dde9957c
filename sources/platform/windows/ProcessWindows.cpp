/*
 * Keeps what this process alone knows of its windows, and ties each message queue to the life of
 * its thread. CurrentQueue makes the queue and enters this object in a thread_local watch, whose
 * destructor calls ThreadEnded; that closes the queue, takes the thread's windows out of the table
 * and passes each to Forget. mutex_ guards the windows and queues, spiesMutex_ the spies. Forget
 * and ThreadEnded call into a queue with mutex_ released, since the queue takes the clock's lock
 * and may run replies.
 */
#include "platform/windows/ProcessWindows.h"

#include "platform/kernel/thread.h"
#include "platform/windows/SystemClasses.h"
#include "platform/windows/VacatedScreen.h"
#include "platform/windows/windowing.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Tells the process's window state when the thread ends. It holds the state
// weakly: a device stopped before the thread ended has nothing left to tell.
class ThreadEndWatch {
public:
    ThreadEndWatch() = default;
    ThreadEndWatch(const ThreadEndWatch&) = delete;
    ThreadEndWatch& operator=(const ThreadEndWatch&) = delete;
    ~ThreadEndWatch()
    {
        for (const auto& watched : processes_) {
            if (const auto process = watched.lock())
                process->ThreadEnded(threadId_);
        }
    }

    void Add(std::weak_ptr<ProcessWindows> process, DWORD threadId)
    {
        threadId_ = threadId;
        // States that are gone are dropped here, so a thread that outlives many devices does not
        // gather dead entries.
        std::erase_if(processes_, [](const auto& watched) { return watched.expired(); });
        processes_.push_back(std::move(process));
    }

private:
    DWORD threadId_ = 0;
    std::vector<std::weak_ptr<ProcessWindows>> processes_;
};

// Destroyed on the ending thread itself. Only CurrentQueue adds to it, when it makes a queue, so a
// thread that never had one reports nothing.
thread_local ThreadEndWatch t_threadEnd;

} // namespace

ProcessWindows::ProcessWindows(std::shared_ptr<WindowTable> table, std::shared_ptr<Clock> clock,
                               DWORD processId, std::shared_ptr<MessageRoute> route)
    : table_(std::move(table)), clock_(std::move(clock)), processId_(processId), route_(std::move(route))
{
    RegisterSystemClasses(classes_);
}

bool ProcessWindows::IsCurrentThread(const WindowFacts& window) const
{
    return window.processId == processId_ && window.threadId == GetCurrentThreadId();
}

bool ProcessWindows::IsCurrentThread(const WindowThread& thread) const
{
    return thread.processId == processId_ && thread.threadId == GetCurrentThreadId();
}

void ProcessWindows::AddWindow(HWND window, WNDPROC procedure)
{
    std::lock_guard held(mutex_);
    // Replaces whatever was kept under the same handle, so a new window starts with user data 0
    // and not hosted.
    windows_[window] = LocalWindow{.procedure = procedure};
}

void ProcessWindows::Forget(const WindowRecord& window)
{
    // Comes before the process check, so that the pairs remembered for another process's window go
    // as well.
    procedureTokens_.Forget(window.handle);
    // A child another process made under one of this process's windows goes
    // with it, but what that process keeps for it is its own.
    if (window.processId != processId_)
        return;
    // The shared pointer keeps the queue alive once mutex_ is released.
    std::shared_ptr<ThreadQueue> queue;
    {
        std::lock_guard held(mutex_);
        windows_.erase(window.handle);
        const auto it = queues_.find(window.threadId);
        if (it != queues_.end())
            queue = it->second;
    }
    if (queue)
        queue->Forget(window.handle);
}

std::optional<WNDPROC> ProcessWindows::Procedure(HWND window) const
{
    std::lock_guard held(mutex_);
    const auto it = windows_.find(window);
    return it == windows_.end() ? std::nullopt : std::optional(it->second.procedure);
}

std::optional<WNDPROC> ProcessWindows::SetProcedure(HWND window, WNDPROC procedure)
{
    std::lock_guard held(mutex_);
    const auto it = windows_.find(window);
    if (it == windows_.end())
        return std::nullopt;
    return std::exchange(it->second.procedure, procedure);
}

bool ProcessWindows::IsHosted(HWND window) const
{
    std::lock_guard held(mutex_);
    const auto it = windows_.find(window);
    return it != windows_.end() && it->second.hosted;
}

void ProcessWindows::MarkHosted(HWND window, bool hosted)
{
    std::lock_guard held(mutex_);
    if (const auto it = windows_.find(window); it != windows_.end())
        it->second.hosted = hosted;
}

// A window not known here gives nothing, which stays distinct from the 0 of a window whose user
// data was never set.
std::optional<LONG_PTR> ProcessWindows::UserData(HWND window) const
{
    std::lock_guard held(mutex_);
    const auto it = windows_.find(window);
    return it == windows_.end() ? std::nullopt : std::optional(it->second.userData);
}

std::optional<LONG_PTR> ProcessWindows::SetUserData(HWND window, LONG_PTR value)
{
    std::lock_guard held(mutex_);
    const auto it = windows_.find(window);
    if (it == windows_.end())
        return std::nullopt;
    return std::exchange(it->second.userData, value);
}

ThreadQueue& ProcessWindows::CurrentQueue()
{
    const DWORD threadId = GetCurrentThreadId();
    std::lock_guard held(mutex_);
    auto& queue = queues_[threadId];
    if (!queue) {
        queue = std::make_shared<ThreadQueue>(threadId, clock_);
        t_threadEnd.Add(weak_from_this(), threadId);
    }
    // The reference outlasts the lock because no entry is ever taken out of queues_: the queue
    // lives as long as this object, even after it is closed.
    return *queue;
}

std::shared_ptr<ThreadQueue> ProcessWindows::QueueOf(DWORD threadId) const
{
    std::lock_guard held(mutex_);
    const auto it = queues_.find(threadId);
    return it == queues_.end() ? nullptr : it->second;
}

void ProcessWindows::Watch(std::shared_ptr<SpyLog> log)
{
    std::lock_guard held(spiesMutex_);
    std::erase_if(spies_, [](const auto& spy) { return spy.expired(); });
    spies_.push_back(std::move(log));
}

void ProcessWindows::Record(const SpiedMessage& message)
{
    std::lock_guard held(spiesMutex_);
    // A log for window 0 takes the messages of every window. Expired logs are only skipped here;
    // the next Watch removes them. Each log's own mutex is taken inside spiesMutex_, so code
    // holding a log's mutex must not call Watch or Record.
    for (const auto& spy : spies_) {
        const auto log = spy.lock();
        if (!log || (log->window != 0 && log->window != message.window))
            continue;
        std::lock_guard logHeld(log->mutex);
        log->messages.push_back(message);
    }
}

void ProcessWindows::ThreadEnded(DWORD threadId)
{
    // Closed before the windows go, so that no post or send can enter the queue while they are
    // being removed.
    if (const auto queue = QueueOf(threadId))
        queue->Close();
    const std::vector<WindowRecord> removed = table_->RemoveThreadWindows({processId_, threadId});
    for (const WindowRecord& window : removed)
        Forget(window);
    // The table has lost the windows by now, so their records in removed are handed on to tell
    // what they were.
    windowing::PaintChanged(InvalidateVacatedScreen(*table_, removed));
}

} // namespace platform
