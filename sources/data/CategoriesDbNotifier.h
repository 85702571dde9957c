// Follows the changes of the platform's contact categories. The object store is not
// simulated yet, so the notifier opens no database: it keeps the window it
// was started on and queues no change.
#pragma once

#include "app/DbChangeListener.h"

class CategoriesDbNotifier : public DbChangeListener {
public:
    // The one the program runs with, registered from static construction on.
    static CategoriesDbNotifier& Global();

    // Keeps the window; a repeated Start only keeps the newer one.
    void Start(HWND window) override;
    // Forgets the window.
    void Close() override;
    void OnNotification(const CENOTIFICATION& notification) override;
    void Dispatch(const DbChange& change) override;

    // The window the reports go to; 0 before Start and after Close.
    HWND window() const { return window_; }

private:
    HWND window_ = 0;
};
