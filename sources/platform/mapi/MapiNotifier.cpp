/*
 * Delivers message store notices to advise sinks on one thread of its own. The store's callback
 * only queues a batch and wakes that thread; Run takes batches in order and calls the sink with
 * the lock released. The mutex in state_ guards the sinks, the queue and the marker of the
 * delivery in progress, which Unadvise waits on. A single instance is made on demand and ended by
 * Stop.
 */
#include "platform/mapi/MapiNotifier.h"

#include "platform/kernel/ProcessState.h"
#include "platform/mapi/MapiValues.h"

namespace platform {

namespace {

std::unique_ptr<MapiNotifier> g_notifier;
std::mutex g_notifierMutex;
ProcessState::Holder g_notifierReset([] { MapiNotifier::Stop(); });

// The notices as the sink sees them; they point into the batch and into
// tag blocks that live until the call returns.
struct Delivery {
    std::vector<NOTIFICATION> notifications;
    std::vector<LPSPropTagArray> tags;

    // The notices must outlive this object and stay unchanged, because the entry id pointers lead
    // straight into their byte vectors. Growing the notifications vector does no harm, as nothing
    // points into it.
    explicit Delivery(std::vector<MessageNotice>& notices)
    {
        auto id = [](EntryBytes& bytes) {
            // An empty id is passed as a null pointer with a size of 0.
            return bytes.empty() ? nullptr : reinterpret_cast<LPENTRYID>(bytes.data());
        };
        for (MessageNotice& notice : notices) {
            NOTIFICATION notification{.ulEventType = notice.event};
            OBJECT_NOTIFICATION& object = notification.info.obj;
            object.cbEntryID = ULONG(notice.entryId.size());
            object.lpEntryID = id(notice.entryId);
            object.ulObjType = notice.objectType;
            object.cbParentID = ULONG(notice.parentId.size());
            object.lpParentID = id(notice.parentId);
            object.cbOldID = ULONG(notice.oldId.size());
            object.lpOldID = id(notice.oldId);
            object.cbOldParentID = ULONG(notice.oldParentId.size());
            object.lpOldParentID = id(notice.oldParentId);
            // Only a modification carries a list of changed properties; its block is also kept in
            // tags so that the destructor can free it.
            if (notice.event == fnevObjectModified) {
                object.lpPropTagArray = PackTags(notice.changedTags);
                tags.push_back(object.lpPropTagArray);
            }
            notifications.push_back(notification);
        }
    }
    ~Delivery()
    {
        for (LPSPropTagArray block : tags)
            MAPIFreeBuffer(block);
    }
};

} // namespace

MapiNotifier& MapiNotifier::Instance()
{
    std::lock_guard guard(g_notifierMutex);
    if (!g_notifier)
        g_notifier = std::make_unique<MapiNotifier>();
    return *g_notifier;
}

void MapiNotifier::Stop()
{
    // Declared outside the locked block so that the notifier is destroyed after the lock is
    // released. The destructor joins the thread, and a sink still running there may call Instance,
    // which needs the same mutex.
    std::unique_ptr<MapiNotifier> ended;
    {
        std::lock_guard guard(g_notifierMutex);
        ended = std::move(g_notifier);
    }
}

// Batches still queued are dropped, but a delivery in progress is finished, since the join waits
// for it. The sinks are released only after the join and outside the lock.
MapiNotifier::~MapiNotifier()
{
    std::map<ULONG, IMAPIAdviseSink*> sinks;
    {
        std::lock_guard guard(state_->mutex);
        state_->stopping = true;
        sinks = std::move(state_->sinks);
    }
    state_->changed.notify_all();
    if (thread_.joinable())
        thread_.join();
    // The device may be gone already: the store's advises end with it.
    for (const auto& [connection, sink] : sinks)
        sink->Release();
}

HRESULT MapiNotifier::Advise(const EntryBytes& store, ULONG mask, IMAPIAdviseSink* sink, ULONG& connection)
{
    {
        std::lock_guard guard(state_->mutex);
        // The sink is registered before the store is asked, because notices may arrive before that
        // call returns and Run drops a batch whose connection it does not find.
        connection = next_++;
        sink->AddRef();
        state_->sinks.emplace(connection, sink);
        // The thread starts with the first sink. Testing under the lock keeps two callers from
        // both starting one.
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
    }
    // The callback holds its own copy of state_ and not this, so a late notice still finds a valid
    // queue after the notifier is gone.
    const DWORD status = Messaging().Advise(
        connection, store, mask, [state = state_, connection](const std::vector<MessageNotice>& notices) {
            {
                std::lock_guard guard(state->mutex);
                state->queue.push_back({connection, notices});
            }
            state->changed.notify_all();
        });
    if (status != ERROR_SUCCESS) {
        std::lock_guard guard(state_->mutex);
        state_->sinks.erase(connection);
        sink->Release();
        return HRESULT_FROM_WIN32(status);
    }
    return S_OK;
}

// Order matters: the store stops first, then the sink and its queued batches go, then a running
// delivery is waited for. After the return the sink gets no further calls, except that a call from
// inside OnNotify returns while that delivery is still running.
HRESULT MapiNotifier::Unadvise(ULONG connection)
{
    // No more batches come once the store has let go of the sink.
    const DWORD status = Messaging().Unadvise(connection);
    IMAPIAdviseSink* sink = nullptr;
    {
        std::unique_lock lock(state_->mutex);
        const auto found = state_->sinks.find(connection);
        // A connection that the store knew but that has no sink here gives MAPI_E_NOT_FOUND;
        // otherwise the store's own error is returned.
        if (found == state_->sinks.end())
            return status == ERROR_SUCCESS ? MAPI_E_NOT_FOUND : HRESULT_FROM_WIN32(status);
        sink = found->second;
        state_->sinks.erase(found);
        std::erase_if(state_->queue, [&](const Batch& batch) { return batch.connection == connection; });
        // A sink may unadvise itself from OnNotify. That runs on the notifier's thread, where
        // waiting for the delivery to end would block forever.
        if (std::this_thread::get_id() != thread_.get_id())
            state_->changed.wait(lock, [&] { return state_->delivering != connection; });
    }
    sink->Release();
    return S_OK;
}

void MapiNotifier::Run()
{
    std::unique_lock lock(state_->mutex);
    for (;;) {
        state_->changed.wait(lock, [&] { return state_->stopping || !state_->queue.empty(); });
        // Stopping is tested before the queue, so shutdown does not wait for the remaining
        // batches.
        if (state_->stopping)
            return;
        Batch batch = std::move(state_->queue.front());
        state_->queue.pop_front();
        const auto found = state_->sinks.find(batch.connection);
        if (found == state_->sinks.end())
            continue;
        IMAPIAdviseSink* sink = found->second;
        // The extra reference keeps the sink alive through the call even if it unadvises itself
        // there and the registered reference is released.
        sink->AddRef();
        // Set under the same lock as the lookup, so Unadvise either removes the sink before it is
        // found or sees the delivery and waits.
        state_->delivering = batch.connection;
        // The lock is dropped for the call so that the sink can use Advise and Unadvise and the
        // store can go on queuing.
        lock.unlock();
        {
            Delivery delivery(batch.notices);
            sink->OnNotify(ULONG(delivery.notifications.size()), delivery.notifications.data());
        }
        sink->Release();
        lock.lock();
        state_->delivering = 0;
        // Threads in Unadvise wait on the same condition variable as this loop, so all are woken
        // and each tests its own condition.
        state_->changed.notify_all();
    }
}

} // namespace platform
