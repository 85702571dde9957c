// Follows the changes of the platform's contacts database, whoever makes
// them (this program's own writes through the contacts object model too), and
// applies them to the contact map once the contacts are ready. It also owns
// the SIM Manager session whose notifications change the SIM contacts: they
// come on the SIM Manager's thread, and a hidden window the notifier makes on
// the user-interface thread hands them over to that thread.
#pragma once

#include "app/DbChangeListener.h"
#include "platform/kernel/ProcessState.h"
#include "platform/sim/sim.h"

#include <atomic>

class ContactsDbNotifier : public DbChangeListener {
public:
    ContactsDbNotifier() = default;
    // Closes the database and ends the SIM session.
    ~ContactsDbNotifier() override;

    // The one the program runs with, registered from static construction on.
    static ContactsDbNotifier& Global();

    // Opens the contacts database with its changes reported to the window,
    // finding the database first when it is not known yet; nothing while it
    // is open. Makes the window that takes the SIM's notifications, on the
    // calling thread.
    void Start(HWND window) override;
    // Closes the database and the SIM's window.
    void Close() override;
    // Queues a creation, change or deletion of a record of the contacts
    // database while it is open, and frees that report; leaves reports of
    // other databases to their own listeners.
    void OnNotification(const CENOTIFICATION& notification) override;
    // Applies the change to the contact map.
    void Dispatch(const DbChange& change) override;

    // Takes over the SIM session opened for the SIM phone book's
    // notifications; it ends with the notifier.
    void AdoptSimSession(HSIM sim);
    // 0 while none was taken over.
    HSIM simSession() const { return sim_; }
    // The SIM Manager's callback: posts the change to the global notifier's
    // window, where the contacts database applies it; dropped while that
    // window is not there.
    static void PostSimNotification(DWORD code, const void* data, DWORD dataSize, DWORD param);

    // INVALID_HANDLE_VALUE while the database is closed.
    HANDLE database() const { return database_; }

private:
    HANDLE database_ = INVALID_HANDLE_VALUE;
    CENOTIFYREQUEST request_{.dwSize = CENOTIFYREQUEST_SIZE, .dwFlags = CEDB_EXNOTIFICATION};
    HSIM sim_ = 0;
    std::atomic<HWND> simWindow_ = 0;

    static platform::ProcessState::Holder globalReset_;
};
