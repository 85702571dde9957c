#include "platform/registry/RegistryNotifications.h"

#include "platform/base/errors.h"
#include "platform/kernel/HandleTable.h"

#include <new>

namespace platform {

RegistryNotifications& RegistryNotifications::Instance()
{
    // Never destroyed: its thread may be delivering while the process exits.
    static RegistryNotifications* notifications = new RegistryNotifications();
    return *notifications;
}

LONG RegistryNotifications::Open(RegistryService& registry, std::u16string_view keyPath,
                                 std::u16string_view valueName, NotifyCondition condition, Deliver deliver,
                                 HREGNOTIFY& notify)
{
    const HREGNOTIFY handle = HandleTable::NewValue();
    auto notification = std::make_shared<Notification>();
    notification->condition = std::move(condition);
    notification->deliver = std::move(deliver);
    {
        std::lock_guard guard(mutex_);
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
        open_.emplace(handle, notification);
    }
    uint64_t watch = 0;
    LONG status = ERROR_NOT_ENOUGH_MEMORY;
    try {
        status = registry.Watch(
            keyPath, valueName,
            [this, handle](const std::optional<RegistryValue>& value) { Queue(handle, value); }, watch);
    } catch (const std::bad_alloc&) {
        // The notification opened above goes again below, as for a refusal.
    }
    std::lock_guard guard(mutex_);
    if (status != ERROR_SUCCESS) {
        open_.erase(handle);
        return status;
    }
    notification->watch = watch;
    notify = handle;
    return ERROR_SUCCESS;
}

bool RegistryNotifications::Close(RegistryService& registry, HREGNOTIFY notify)
{
    uint64_t watch = 0;
    {
        std::unique_lock lock(mutex_);
        const auto found = open_.find(notify);
        if (found == open_.end())
            return false;
        watch = found->second->watch;
        open_.erase(found);
        if (std::this_thread::get_id() != thread_.get_id())
            delivered_.wait(lock, [&] { return delivering_ != notify; });
    }
    // Outside the lock: the registry may be telling a change of this very
    // watch, which queues it under the lock.
    registry.Unwatch(watch);
    return true;
}

void RegistryNotifications::Queue(HREGNOTIFY notify, const std::optional<RegistryValue>& value)
{
    std::lock_guard guard(mutex_);
    queue_.push_back({notify, value});
    queued_.notify_one();
}

void RegistryNotifications::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return !queue_.empty(); });
        Change change = std::move(queue_.front());
        queue_.pop_front();
        const auto found = open_.find(change.notify);
        if (found == open_.end() || !found->second->condition.Holds(change.value))
            continue;
        const std::shared_ptr<Notification> notification = found->second;
        delivering_ = change.notify;
        lock.unlock();
        try {
            notification->deliver(change.notify, change.value);
        } catch (...) {
            // What a delivery could throw is running out of memory for its
            // copy; the thread goes on with the next change.
        }
        lock.lock();
        delivering_ = 0;
        delivered_.notify_all();
    }
}

} // namespace platform
