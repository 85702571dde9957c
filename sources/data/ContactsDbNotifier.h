// Follows the changes of the platform's contacts database, whoever makes
// them (this program's own writes through the contacts object model too), and
// applies them to the contact map once the contacts are ready. It also owns
// the SIM Manager session whose notifications change the SIM contacts.
#pragma once

#include "app/DbChangeListener.h"
#include "platform/kernel/ProcessState.h"
#include "platform/sim/sim.h"

class ContactsDbNotifier : public DbChangeListener {
public:
    ContactsDbNotifier() = default;
    // Closes the database and ends the SIM session.
    ~ContactsDbNotifier() override;

    // The one the program runs with, registered from static construction on.
    static ContactsDbNotifier& Global();

    // Opens the contacts database with its changes reported to the window,
    // finding the database first when it is not known yet; nothing while it
    // is open.
    void Start(HWND window) override;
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

    // INVALID_HANDLE_VALUE while the database is closed.
    HANDLE database() const { return database_; }

private:
    HANDLE database_ = INVALID_HANDLE_VALUE;
    CENOTIFYREQUEST request_{.dwSize = CENOTIFYREQUEST_SIZE, .dwFlags = CEDB_EXNOTIFICATION};
    HSIM sim_ = 0;

    static platform::ProcessState::Holder globalReset_;
};
