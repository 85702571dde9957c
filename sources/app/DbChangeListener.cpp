#include "app/DbChangeListener.h"

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

std::set<DbChangeListener*>& Registry()
{
    static std::set<DbChangeListener*> registry;
    return registry;
}

// The request of the report being passed round, once its owner has claimed
// it.
CENOTIFYREQUEST* g_claimedRequest = nullptr;

bool IsRegistered(DbChangeListener* listener)
{
    return Registry().contains(listener);
}

// A listener's call may create or destroy listeners, so the calls run over a
// copy of the registry and skip the ones that went meanwhile.
void ForEachListener(const std::function<void(DbChangeListener&)>& call)
{
    const std::vector<DbChangeListener*> listeners(Registry().begin(), Registry().end());
    for (DbChangeListener* listener : listeners)
        if (IsRegistered(listener))
            call(*listener);
}

} // namespace

DbChangeListener::DbChangeListener()
{
    Registry().insert(this);
}

DbChangeListener::~DbChangeListener()
{
    Registry().erase(this);
}

void DbChangeListener::StartAll(HWND window)
{
    ForEachListener([window](DbChangeListener& listener) { listener.Start(window); });
}

void DbChangeListener::CloseAll()
{
    ForEachListener([](DbChangeListener& listener) { listener.Close(); });
}

void DbChangeListener::DispatchAll(const CENOTIFICATION* notification)
{
    if (!notification)
        return;
    g_claimedRequest = nullptr;
    ForEachListener([notification](DbChangeListener& listener) { listener.OnNotification(*notification); });
    if (CENOTIFYREQUEST* request = std::exchange(g_claimedRequest, nullptr))
        CeFreeNotification(request, const_cast<CENOTIFICATION*>(notification));
    ProcessAllQueues();
}

void DbChangeListener::ProcessAllQueues()
{
    ForEachListener([](DbChangeListener& listener) { listener.ProcessQueue(); });
}

void DbChangeListener::ProcessQueue()
{
    // Taking each change off before applying it keeps the queue sound when
    // Dispatch runs a message loop that queues more; a Dispatch that
    // destroys its own listener ends the pass.
    while (!changes_.empty()) {
        const DbChange change = changes_.front();
        changes_.pop_front();
        Dispatch(change);
        if (!IsRegistered(this))
            return;
    }
}

void DbChangeListener::QueueChange(DbChangeKind kind, CEOID oid)
{
    changes_.push_back({kind, oid});
}

void DbChangeListener::QueueRecordChange(const CENOTIFICATION& notification)
{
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
}

void DbChangeListener::FreeAfterPass(CENOTIFYREQUEST& request)
{
    g_claimedRequest = &request;
}
