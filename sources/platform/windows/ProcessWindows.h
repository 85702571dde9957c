// This process's side of the window system: its window classes, the
// procedure and user data of each of its windows, one message queue per
// thread (made on first use), and the spies recording what reaches the
// procedures. The window table itself is the device's, and so is the route to
// the other processes' windows; this side keeps a reference to both. When a
// thread that had a queue ends, its queue closes (senders waiting for it get
// 0) and its windows leave the table without messages, as a thread's windows
// go with it on the platform.
#pragma once

#include "platform/windows/MessageRoute.h"
#include "platform/windows/ProcedureTokens.h"
#include "platform/windows/ThreadQueue.h"
#include "platform/windows/WindowClassTable.h"
#include "platform/windows/WindowSpy.h"
#include "platform/windows/WindowTable.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

class ProcessWindows : public std::enable_shared_from_this<ProcessWindows> {
public:
    // route is null when the device has no other processes.
    ProcessWindows(std::shared_ptr<WindowTable> table, std::shared_ptr<Clock> clock, DWORD processId,
                   std::shared_ptr<MessageRoute> route);
    ProcessWindows(const ProcessWindows&) = delete;
    ProcessWindows& operator=(const ProcessWindows&) = delete;

    WindowTable& table() { return *table_; }
    // The device's id of this process, which its windows' records carry.
    DWORD processId() const { return processId_; }
    MessageRoute* route() const { return route_.get(); }
    // Whether the window's procedure runs in this process, on the calling
    // thread.
    bool IsCurrentThread(const WindowFacts& window) const;
    bool IsCurrentThread(const WindowThread& thread) const;
    WindowClassTable& classes() { return classes_; }
    // Other processes' procedures and this one's set on their windows.
    ProcedureTokens& procedureTokens() { return procedureTokens_; }

    void AddWindow(HWND window, WNDPROC procedure);
    // A window that has left the table: its procedure goes, and so does what
    // its thread's queue holds for it.
    void Forget(const WindowRecord& window);
    // Nothing when the window has no procedure in this process.
    std::optional<WNDPROC> Procedure(HWND window) const;
    // Each gives the previous value, nothing for a window not of this process.
    std::optional<WNDPROC> SetProcedure(HWND window, WNDPROC procedure);
    // Whether another process may have put procedures of its own in front of
    // the window's, so a message must ask the device's table which runs.
    // The device says when a window's chain fills or empties.
    bool IsHosted(HWND window) const;
    void MarkHosted(HWND window, bool hosted);
    std::optional<LONG_PTR> UserData(HWND window) const;
    std::optional<LONG_PTR> SetUserData(HWND window, LONG_PTR value);

    // The calling thread's queue, made on first use.
    ThreadQueue& CurrentQueue();
    // Null when the thread never had a queue.
    std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId) const;
    // Thread timers' ids: never repeated in the process, and from 0x7F00 up,
    // above the small ids programs give their window timers, since a program
    // may tell its timers apart by the id alone.
    UINT_PTR NewTimerId() { return nextTimerId_++; }
    static constexpr UINT_PTR kFirstThreadTimerId = 0x7F00;

    void Watch(std::shared_ptr<SpyLog> log);
    void Record(const SpiedMessage& message);

    // Called once a thread that had a queue has ended.
    void ThreadEnded(DWORD threadId);

private:
    struct LocalWindow {
        WNDPROC procedure = nullptr;
        LONG_PTR userData = 0;
        bool hosted = false;
    };

    const std::shared_ptr<WindowTable> table_;
    const std::shared_ptr<Clock> clock_;
    const DWORD processId_;
    const std::shared_ptr<MessageRoute> route_;
    WindowClassTable classes_;
    ProcedureTokens procedureTokens_;
    mutable std::mutex mutex_;
    std::unordered_map<HWND, LocalWindow> windows_;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues_;
    std::atomic<UINT_PTR> nextTimerId_ = kFirstThreadTimerId;
    std::mutex spiesMutex_;
    std::vector<std::weak_ptr<SpyLog>> spies_;
};

} // namespace platform
