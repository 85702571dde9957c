#include "platform/base/errors.h"
#include "platform/device/EventService.h"
#include "platform/kernel/LocalEvent.h"

#include <map>
#include <mutex>
#include <string>

namespace platform {

namespace {

class LocalEventService final : public EventService {
public:
    explicit LocalEventService(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

    DWORD Create(std::u16string_view name, EventReset reset, bool initialState,
                 std::shared_ptr<EventObject>& event, bool& created) override
    {
        std::lock_guard held(mutex_);
        std::erase_if(events_, [](const auto& entry) { return entry.second.expired(); });
        std::weak_ptr<EventObject>& slot = events_[std::u16string(name)];
        event = slot.lock();
        created = !event;
        if (created) {
            event = std::make_shared<LocalEvent>(clock_, reset, initialState);
            slot = event;
        }
        return NO_ERROR;
    }

    DWORD Open(std::u16string_view name, std::shared_ptr<EventObject>& event) override
    {
        std::lock_guard held(mutex_);
        const auto it = events_.find(name);
        event = it == events_.end() ? nullptr : it->second.lock();
        return event ? NO_ERROR : ERROR_FILE_NOT_FOUND;
    }

private:
    std::shared_ptr<Clock> clock_;
    std::mutex mutex_;
    // Weak, so that closing the last handle ends the event and frees its name.
    std::map<std::u16string, std::weak_ptr<EventObject>, std::less<>> events_;
};

} // namespace

std::unique_ptr<EventService> CreateLocalEventService(std::shared_ptr<Clock> clock)
{
    return std::make_unique<LocalEventService>(std::move(clock));
}

} // namespace platform
