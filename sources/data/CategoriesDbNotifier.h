// Follows the changes of the platform's contact categories: categories
// created, renamed and deleted in the categories database of \pim.vol reach
// the categories module.
#pragma once

#include "app/DbChangeListener.h"
#include "platform/kernel/ProcessState.h"

class CategoriesDbNotifier : public DbChangeListener {
public:
    CategoriesDbNotifier() = default;
    // Closes the database.
    ~CategoriesDbNotifier() override;

    // The one the program runs with, registered from static construction on.
    static CategoriesDbNotifier& Global();

    // Keeps the window and, while no database is open, opens the categories
    // database with its changes reported to it, once the database is found.
    void Start(HWND window) override;
    // Closes the database and forgets the window.
    void Close() override;
    // Queues a creation, change or deletion of a category while the database
    // is open, and frees that report; leaves reports of other databases to
    // their own listeners.
    void OnNotification(const CENOTIFICATION& notification) override;
    void Dispatch(const DbChange& change) override;

    // The window the reports go to; 0 before Start and after Close.
    HWND window() const { return window_; }
    // INVALID_HANDLE_VALUE while the database is closed.
    HANDLE database() const { return database_; }

private:
    HWND window_ = 0;
    HANDLE database_ = INVALID_HANDLE_VALUE;
    CENOTIFYREQUEST request_{.dwSize = CENOTIFYREQUEST_SIZE, .dwFlags = CEDB_EXNOTIFICATION};

    static platform::ProcessState::Holder globalReset_;
};
