/*
 * Hands out named events shared by everyone who asks for the same name, keeping only weak
 * references under one lock, so an event lives as long as its users hold it.
 */
#include "platform/device/local/LocalObjects.h"

#include "platform/base/errors.h"
#include "platform/kernel/LocalEvent.h"

namespace platform {

DWORD LocalObjects::Create(std::u16string_view name, EventReset reset, bool initialState,
                           std::shared_ptr<EventObject>& event, bool& created)
{
    std::lock_guard held(mutex_);
    std::erase_if(events_, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<EventObject>& slot = events_[std::u16string(name)];
    event = slot.lock();
    // For a name still in use, reset and initialState are ignored and the caller gets the existing
    // event.
    created = !event;
    if (created) {
        event = std::make_shared<LocalEvent>(clock_, reset, initialState);
        slot = event;
    }
    return NO_ERROR;
}

DWORD LocalObjects::Open(std::u16string_view name, std::shared_ptr<EventObject>& event)
{
    std::lock_guard held(mutex_);
    const auto it = events_.find(name);
    event = it == events_.end() ? nullptr : it->second.lock();
    return event ? NO_ERROR : ERROR_FILE_NOT_FOUND;
}

} // namespace platform
