/*
 * Carries the store's reports on the categories database to the CategoryDatabase module. Start
 * opens the database with a notification request, OnNotification queues the reports that name it,
 * and Dispatch applies a queued change through the same open handle. The program's one instance is
 * a static here, whose window and handle go back to their starting values with the process state.
 */
#include "data/CategoriesDbNotifier.h"

#include "app/Log.h"
#include "data/CategoryDatabase.h"
#include "data/PimVolume.h"
#include "platform/kernel/handles.h"

namespace {

CategoriesDbNotifier g_notifier;

} // namespace

// The handles of the old device mean nothing to the new one.
platform::ProcessState::Holder CategoriesDbNotifier::globalReset_([] {
    g_notifier.window_ = 0;
    g_notifier.database_ = INVALID_HANDLE_VALUE;
});

CategoriesDbNotifier::~CategoriesDbNotifier()
{
    Close();
}

CategoriesDbNotifier& CategoriesDbNotifier::Global()
{
    return g_notifier;
}

void CategoriesDbNotifier::Start(HWND window)
{
    window_ = window;
    // The search must succeed before CategoriesDatabaseId gives an id to open; until then a later
    // Start tries again.
    if (database_ != INVALID_HANDLE_VALUE || !CategoryDatabase::FindCategoriesDatabase())
        return;
    request_.hwnd = window;
    PimVolume volume;
    database_ = volume.Open(CategoryDatabase::CategoriesDatabaseId(), &request_);
}

void CategoriesDbNotifier::Close()
{
    window_ = 0;
    if (database_ == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(database_);
    database_ = INVALID_HANDLE_VALUE;
}

void CategoriesDbNotifier::OnNotification(const CENOTIFICATION& notification)
{
    try {
        if (database_ == INVALID_HANDLE_VALUE ||
            notification.oidParent != CategoryDatabase::CategoriesDatabaseId())
            return;
        QueueRecordChange(notification);
        FreeAfterPass(request_);
    } catch (...) {
        WriteLogWarning(u"Categories DB notifier: on");
    }
}

void CategoriesDbNotifier::Dispatch(const DbChange& change)
{
    try {
        // A creation or change needs the handle to read the record; a deleted record can no longer
        // be read, so its object id alone must do.
        switch (change.kind) {
        case DbChangeKind::Created:
            CategoryDatabase::AddFromStore(database_, change.oid);
            break;
        case DbChangeKind::Changed:
            CategoryDatabase::UpdateFromStore(database_, change.oid);
            break;
        case DbChangeKind::Deleted:
            CategoryDatabase::RemoveByOid(change.oid);
            break;
        }
    } catch (...) {
        WriteLogWarning(u"Categories DB notifier: do");
    }
}
