// Follows the changes of the platform's call log for the call history. The
// object store is not simulated yet, so the notifier opens no database: it
// keeps the window it was started on and queues no change.
#pragma once

#include "app/DbChangeListener.h"

class CallsDbNotifier : public DbChangeListener {
public:
    // The one the program runs with, registered from static construction on.
    static CallsDbNotifier& Global();

    // Keeps the window, then opens the call log when it can.
    void Start(HWND window) override;
    // Forgets the window.
    void Close() override;
    void OnNotification(const CENOTIFICATION& notification) override;
    void Dispatch(const DbChange& change) override;

    // Opens the call log for reports to the kept window, when a window is kept
    // and the log is not open yet; with no store to open, nothing happens.
    void Open();

    // The window the reports go to; 0 before Start and after Close.
    HWND window() const { return window_; }

private:
    HWND window_ = 0;
};
