#include "data/CallsDbNotifier.h"

#include "app/Log.h"
#include "data/CallLogDatabase.h"
#include "data/PimVolume.h"
#include "platform/kernel/handles.h"

namespace {

CallsDbNotifier g_notifier;

} // namespace

// The handles of the old device mean nothing to the new one.
platform::ProcessState::Holder CallsDbNotifier::globalReset_([] {
    g_notifier.window_ = 0;
    g_notifier.database_ = INVALID_HANDLE_VALUE;
});

CallsDbNotifier::~CallsDbNotifier()
{
    Close();
}

CallsDbNotifier& CallsDbNotifier::Global()
{
    return g_notifier;
}

void CallsDbNotifier::Start(HWND window)
{
    window_ = window;
    Open();
}

void CallsDbNotifier::Close()
{
    window_ = 0;
    if (database_ == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(database_);
    database_ = INVALID_HANDLE_VALUE;
}

void CallsDbNotifier::Open()
{
    if (window_ == 0 || database_ != INVALID_HANDLE_VALUE)
        return;
    const CEOID log = CallLogDatabase::GetCallLogId();
    if (log == 0)
        return;
    request_.hwnd = window_;
    PimVolume volume;
    if (volume.Holds(log))
        database_ = volume.Open(log, &request_);
}

void CallsDbNotifier::OnNotification(const CENOTIFICATION& notification)
{
    try {
        if (database_ == INVALID_HANDLE_VALUE || notification.oidParent != CallLogDatabase::GetCallLogId())
            return;
        QueueRecordChange(notification);
        FreeAfterPass(request_);
    } catch (...) {
        WriteLogWarning(u"Calls DB notifier: on");
    }
}

void CallsDbNotifier::Dispatch(const DbChange& change)
{
    try {
        switch (change.kind) {
        case DbChangeKind::Created:
            CallLogDatabase::AddFromStore(database_, change.oid);
            break;
        case DbChangeKind::Deleted:
            CallLogDatabase::ForgetRecordId(change.oid);
            break;
        default:
            break;
        }
    } catch (...) {
        WriteLogWarning(u"Calls DB notifier: do");
    }
}
