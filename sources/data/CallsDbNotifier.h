// Follows the changes of the platform's call log for the call history:
// records the phone application creates are added, records the platform
// deletes leave their calls listed without a record id, and changed records
// change nothing.
#pragma once

#include "app/DbChangeListener.h"
#include "platform/kernel/ProcessState.h"

class CallsDbNotifier : public DbChangeListener {
public:
    CallsDbNotifier() = default;
    // Closes the call log.
    ~CallsDbNotifier() override;

    // The one the program runs with, registered from static construction on.
    static CallsDbNotifier& Global();

    // Keeps the window, then opens the call log when it can.
    void Start(HWND window) override;
    // Closes the call log and forgets the window.
    void Close() override;
    // Queues a creation or a deletion of a record of the call log while it is
    // open, and frees that report; leaves reports of other databases to
    // their own listeners.
    void OnNotification(const CENOTIFICATION& notification) override;
    void Dispatch(const DbChange& change) override;

    // Opens the call log with its changes reported to the kept window, when a
    // window is kept, the log is closed and the platform's call log is known.
    void Open();

    // The window the reports go to; 0 before Start and after Close.
    HWND window() const { return window_; }
    // INVALID_HANDLE_VALUE while the call log is closed.
    HANDLE database() const { return database_; }

private:
    HWND window_ = 0;
    HANDLE database_ = INVALID_HANDLE_VALUE;
    CENOTIFYREQUEST request_{.dwSize = CENOTIFYREQUEST_SIZE, .dwFlags = CEDB_EXNOTIFICATION};

    static platform::ProcessState::Holder globalReset_;
};
