/*
 * Keeps the history in step with the platform's call log through database notifications. Open
 * opens the log with a request that reports to the window given to Start. While no log can be
 * found, it watches the empty databases through a window of its own instead; the first record
 * created in one of them makes LoadLog load the history, switch to the real log and tell the
 * listeners. After that, OnNotification queues the log's record changes and Dispatch applies a
 * change to the history. All of it runs on one global object.
 */
#include "data/CallsDbNotifier.h"

#include "app/Log.h"
#include "data/CallLogDatabase.h"
#include "data/CallLogListener.h"
#include "data/ContactsDatabase.h"
#include "data/PimVolume.h"
#include "platform/base/errors.h"
#include "platform/kernel/handles.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

namespace {

CallsDbNotifier g_notifier;

constexpr WCHAR kLogWatchClass[] = u"QLTolvarCallLogWatch";

} // namespace

// The handles of the old device mean nothing to the new one.
platform::ProcessState::Holder CallsDbNotifier::globalReset_([] {
    g_notifier.window_ = 0;
    g_notifier.database_ = INVALID_HANDLE_VALUE;
    g_notifier.logWatchWindow_ = 0;
    g_notifier.logWatches_.clear();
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
    // Cleared first: without a window Open does nothing, so the log stays closed until the next
    // Start.
    window_ = 0;
    EndWatchForLog();
    // Destroyed only after the watches that report to it have been closed.
    if (logWatchWindow_) {
        DestroyWindow(logWatchWindow_);
        logWatchWindow_ = 0;
    }
    if (database_ == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(database_);
    database_ = INVALID_HANDLE_VALUE;
}

void CallsDbNotifier::Open()
{
    // Makes repeated calls harmless: a log already open is not opened a second time, which would
    // lose the first handle.
    if (window_ == 0 || database_ != INVALID_HANDLE_VALUE)
        return;
    const CEOID log = CallLogDatabase::GetCallLogId();
    if (log == 0) {
        WatchForLog();
        return;
    }
    // Besides closing the handles, this empties the list that LogWatchProcedure checks, so late
    // reports do not load the history again.
    EndWatchForLog();
    request_.hwnd = window_;
    PimVolume volume;
    // If the volume does not hold the log, database_ stays invalid and a later Open tries again.
    if (volume.Holds(log))
        database_ = volume.Open(log, &request_);
}

bool CallsDbNotifier::LoadLog()
{
    // The loading test must come first, since Init would otherwise change the list while another
    // thread fills it. On failure nothing is announced and the watches stay.
    if (CallLogDatabase::IsLoading() || !CallLogDatabase::Init(nullptr))
        return false;
    Open();
    // Init itself tells nobody, so the listeners hear of the new history here.
    CallLogListener::NotifyReloaded();
    return true;
}

void CallsDbNotifier::WatchForLog()
{
    // Watches are already set; a second set would report each new record twice.
    if (!logWatches_.empty())
        return;
    if (!logWatchWindow_) {
        const WNDCLASSW windowClass{.lpfnWndProc = LogWatchProcedure, .lpszClassName = kLogWatchClass};
        // The class outlives the window that Close destroys, so finding it registered already is
        // no failure.
        if (!RegisterClassW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return;
        logWatchWindow_ = CreateWindowExW(0, kLogWatchClass, nullptr, 0, -1, -1, 0, 0, 0, 0, 0, nullptr);
        if (!logWatchWindow_)
            return;
        // The window procedure is static and finds its object through this value. Messages sent
        // while the window is being created arrive before it is set, which is why the procedure
        // accepts a null pointer.
        SetWindowLongW(logWatchWindow_, GWL_USERDATA, LONG_PTR(this));
    }
    logWatchRequest_.hwnd = logWatchWindow_;
    PimVolume volume;
    volume.ForEachDatabase([&](CEOID database) {
        const HANDLE watch = volume.Open(database, &logWatchRequest_);
        if (watch == INVALID_HANDLE_VALUE)
            return true;
        // A database that holds records already is not the empty log.
        if (CeSeekDatabaseEx(watch, CEDB_SEEK_BEGINNING, 0, 0, nullptr) == 0)
            logWatches_.push_back(watch);
        else
            CloseHandle(watch);
        // Goes on after a match too: several databases may be empty, and which of them is the call
        // log shows only when a record arrives.
        return true;
    });
}

void CallsDbNotifier::EndWatchForLog()
{
    for (const HANDLE watch : logWatches_)
        CloseHandle(watch);
    logWatches_.clear();
}

LRESULT CallsDbNotifier::LogWatchProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* notifier = reinterpret_cast<CallsDbNotifier*>(GetWindowLongW(window, GWL_USERDATA));
    if (message != WM_DBNOTIFICATION || !notifier)
        return DefWindowProcW(window, message, wParam, lParam);
    try {
        auto* notification = reinterpret_cast<CENOTIFICATION*>(lParam);
        // Read before the notification is freed, as its memory must not be touched afterwards.
        const bool created = notification && notification->uType == DB_CEOID_CREATED;
        if (notification)
            CeFreeNotification(&notifier->logWatchRequest_, notification);
        // A report that was still on its way when the log was found asks for
        // nothing more. Before the contacts' first load has made them ready,
        // that load reads the log itself, and a history loaded ahead of it
        // would be emptied under the screens that hold its calls.
        if (created && !notifier->logWatches_.empty() && ContactsDatabase::IsReady())
            notifier->LoadLog();
    } catch (...) {
        WriteLogWarning(u"Calls DB notifier: lw");
    }
    return 0;
}

void CallsDbNotifier::OnNotification(const CENOTIFICATION& notification)
{
    try {
        // Drops reports that arrive after the log was closed and those about records of other
        // databases.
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
            // The call itself stays in the history and only loses its link to the platform's
            // record.
            CallLogDatabase::ForgetRecordId(change.oid);
            break;
        // Other kinds of change leave the listed call as it was first read.
        default:
            break;
        }
    } catch (...) {
        WriteLogWarning(u"Calls DB notifier: do");
    }
}
