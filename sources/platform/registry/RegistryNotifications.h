// The process's open registry notifications and the one thread that delivers
// them. The registry tells each change of a watched value on whatever thread
// made it (or the link's thread, for a change made by another process); it is
// only queued there, and the notification thread takes the queue in order,
// checks the notification is still open and its condition holds, and delivers
// the change. The thread starts with the first notification and stays for the
// life of the process, so notifications outlive a device that is stopped
// and started again; the watch of one whose device has gone simply no longer
// fires.
#pragma once

#include "platform/device/RegistryService.h"
#include "platform/registry/NotifyCondition.h"
#include "platform/registry/regext.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace platform {

class RegistryNotifications {
public:
    static RegistryNotifications& Instance();

    // What a notification does with a change, on the notification thread.
    using Deliver = std::function<void(HREGNOTIFY notify, const std::optional<RegistryValue>& value)>;

    // Watches the value through registry; the registry's error when it
    // cannot.
    LONG Open(RegistryService& registry, std::u16string_view keyPath, std::u16string_view valueName,
              NotifyCondition condition, Deliver deliver, HREGNOTIFY& notify);
    // Ends the notification and its watch in registry; false when it is not
    // open. Waits for a delivery of it that is running, unless that delivery
    // is the caller.
    bool Close(RegistryService& registry, HREGNOTIFY notify);

private:
    RegistryNotifications() = default;

    struct Notification {
        uint64_t watch = 0;
        NotifyCondition condition;
        Deliver deliver;
    };
    struct Change {
        HREGNOTIFY notify = 0;
        std::optional<RegistryValue> value;
    };

    void Queue(HREGNOTIFY notify, const std::optional<RegistryValue>& value);
    void Run();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable delivered_;
    std::unordered_map<HREGNOTIFY, std::shared_ptr<Notification>> open_;
    std::deque<Change> queue_;
    // The notification being delivered, 0 between deliveries.
    HREGNOTIFY delivering_ = 0;
    std::thread thread_;
};

} // namespace platform
