// The base of the notifiers that watch the object store's databases. The
// store reports a change as WM_DBNOTIFICATION to the window named when a
// database was opened; the main window hands each report to every live
// listener. A listener only queues what concerns it while the report is being
// passed round, and the queues are applied once every listener has seen it:
// the report's data stays valid while all of them read it, and a listener's
// changes never run while another one is still reading.
// Every call comes from the UI thread.
#pragma once

#include "platform/base/types.h"
#include "platform/objectstore/objectstore.h"

#include <cstdint>
#include <deque>

// A notifier queues the kinds it knows and gets them back as it queued them:
// some tell a change from a creation, others do not.
enum class DbChangeKind : uint32_t { CreatedOrChanged = 0, Created = 0, Changed = 1, Deleted = 2 };

struct DbChange {
    DbChangeKind kind;
    CEOID oid;
};
static_assert(sizeof(DbChange) == 8);

class DbChangeListener {
public:
    DbChangeListener();
    virtual ~DbChangeListener();

    DbChangeListener(const DbChangeListener&) = delete;
    DbChangeListener& operator=(const DbChangeListener&) = delete;

    // Remembers the window and opens the watched database asking for its
    // changes to be reported to that window.
    virtual void Start(HWND window) = 0;
    // Closes the database, which ends its reports.
    virtual void Close() = 0;
    // Queues the change when the report concerns this listener's database.
    virtual void OnNotification(const CENOTIFICATION& notification) = 0;
    // Applies one queued change.
    virtual void Dispatch(const DbChange& change) = 0;

    // Each applies to every live listener in the order of their addresses.
    static void StartAll(HWND window);
    static void CloseAll();
    // Passes the report to every listener, then applies every queue; a null
    // report changes nothing.
    static void DispatchAll(const CENOTIFICATION* notification);
    static void ProcessAllQueues();

    // Applies the queued changes front to back and leaves the queue empty.
    void ProcessQueue();

protected:
    void QueueChange(DbChangeKind kind, CEOID oid);
    // Queues a record's creation, change or deletion as its kind; other
    // reports queue nothing.
    void QueueRecordChange(const CENOTIFICATION& notification);
    // Frees the report being passed round, with the request its database was
    // opened with, once every listener has read it: the listener whose
    // database it concerns owns it, but the others still look at it.
    void FreeAfterPass(CENOTIFYREQUEST& request);

private:
    std::deque<DbChange> changes_;
};
