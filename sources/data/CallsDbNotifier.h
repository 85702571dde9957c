// Follows the changes of the platform's call log for the call history:
// records the phone application creates are added, records the platform
// deletes leave their calls listed without a record id, and changed records
// change nothing.
//
// The log cannot be told from the volume's other databases before it holds a
// call. Until then the notifier watches the volume's empty databases, one of
// which becomes the log with its first call, on a hidden window of its own:
// their reports reach none of the other notifiers, which watch some of those
// databases too. A record written into any of them, once the contacts' first
// load has ended, loads the history when it makes the log known, and from
// then on the log is followed as usual.
#pragma once

#include "app/DbChangeListener.h"
#include "platform/kernel/ProcessState.h"

#include <vector>

class CallsDbNotifier : public DbChangeListener {
public:
    CallsDbNotifier() = default;
    // Closes the call log and the watches for it.
    ~CallsDbNotifier() override;

    // The one the program runs with, registered from static construction on.
    static CallsDbNotifier& Global();

    // Keeps the window, then opens the call log when it can.
    void Start(HWND window) override;
    // Closes the call log, the watches for it and their window, and forgets
    // the window.
    void Close() override;
    // Queues a creation or a deletion of a record of the call log while it is
    // open, and frees that report; leaves reports of other databases to
    // their own listeners.
    void OnNotification(const CENOTIFICATION& notification) override;
    void Dispatch(const DbChange& change) override;

    // Opens the call log with its changes reported to the kept window, when a
    // window is kept and the log is closed; while the platform's call log is
    // not known, watches for it instead (on the calling thread's window).
    void Open();
    // Loads the call history anew, follows the platform's log and tells the
    // listeners; false while a load runs or the log holds no call yet.
    bool LoadLog();

    // The window the reports go to; 0 before Start and after Close.
    HWND window() const { return window_; }
    // INVALID_HANDLE_VALUE while the call log is closed.
    HANDLE database() const { return database_; }
    // How many databases are watched while the log is not known.
    size_t logWatches() const { return logWatches_.size(); }

private:
    static LRESULT LogWatchProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void WatchForLog();
    void EndWatchForLog();

    HWND window_ = 0;
    HANDLE database_ = INVALID_HANDLE_VALUE;
    CENOTIFYREQUEST request_{.dwSize = CENOTIFYREQUEST_SIZE, .dwFlags = CEDB_EXNOTIFICATION};
    HWND logWatchWindow_ = 0;
    CENOTIFYREQUEST logWatchRequest_{.dwSize = CENOTIFYREQUEST_SIZE, .dwFlags = CEDB_EXNOTIFICATION};
    std::vector<HANDLE> logWatches_;

    static platform::ProcessState::Holder globalReset_;
};
