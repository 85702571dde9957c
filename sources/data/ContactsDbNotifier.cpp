#include "data/ContactsDbNotifier.h"

#include "app/Log.h"
#include "data/ContactsDatabase.h"
#include "data/PimVolume.h"
#include "platform/kernel/handles.h"

namespace {

ContactsDbNotifier g_notifier;

} // namespace

// The handles of the old device mean nothing to the new one.
platform::ProcessState::Holder ContactsDbNotifier::globalReset_([] {
    g_notifier.database_ = INVALID_HANDLE_VALUE;
    g_notifier.sim_ = 0;
});

ContactsDbNotifier::~ContactsDbNotifier()
{
    Close();
    if (sim_)
        SimDeinitialize(sim_);
}

ContactsDbNotifier& ContactsDbNotifier::Global()
{
    return g_notifier;
}

void ContactsDbNotifier::Start(HWND window)
{
    if (database_ != INVALID_HANDLE_VALUE || !ContactsDatabase::FindContactsDatabase(false))
        return;
    request_.hwnd = window;
    PimVolume volume;
    const CEOID contacts = ContactsDatabase::ContactsDatabaseId();
    if (volume.Holds(contacts))
        database_ = volume.Open(contacts, &request_);
}

void ContactsDbNotifier::Close()
{
    if (database_ == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(database_);
    database_ = INVALID_HANDLE_VALUE;
}

void ContactsDbNotifier::OnNotification(const CENOTIFICATION& notification)
{
    try {
        if (database_ == INVALID_HANDLE_VALUE || !ContactsDatabase::FindContactsDatabase(false) ||
            notification.oidParent != ContactsDatabase::ContactsDatabaseId())
            return;
        switch (notification.uType) {
        case DB_CEOID_CREATED:
            QueueChange(DbChangeKind::Created, notification.oid);
            break;
        case DB_CEOID_CHANGED:
            QueueChange(DbChangeKind::Changed, notification.oid);
            break;
        case DB_CEOID_RECORD_DELETED:
            QueueChange(DbChangeKind::Deleted, notification.oid);
            break;
        default:
            break;
        }
        FreeAfterPass(request_);
    } catch (...) {
        WriteLogWarning(u"Contacts DB notifier: on");
    }
}

void ContactsDbNotifier::Dispatch(const DbChange& change)
{
    try {
        switch (change.kind) {
        case DbChangeKind::Created:
            ContactsDatabase::OnStoreContactCreated(database_, change.oid);
            break;
        case DbChangeKind::Changed:
            ContactsDatabase::OnStoreContactChanged(database_, change.oid);
            break;
        case DbChangeKind::Deleted:
            ContactsDatabase::OnStoreContactDeleted(change.oid);
            break;
        }
    } catch (...) {
        WriteLogWarning(u"Contacts DB notifier: do");
    }
}

void ContactsDbNotifier::AdoptSimSession(HSIM sim)
{
    if (sim_ && sim_ != sim)
        SimDeinitialize(sim_);
    sim_ = sim;
}
