// The device's shared kernel objects served inside the one process of a device
// served in-process: its named events are local events, which run on the
// device clock.
#pragma once

#include "platform/device/ObjectService.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class Clock;

class LocalObjects final : public ObjectService {
public:
    explicit LocalObjects(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

    DWORD Create(std::u16string_view name, EventReset reset, bool initialState,
                 std::shared_ptr<EventObject>& event, bool& created) override;
    DWORD Open(std::u16string_view name, std::shared_ptr<EventObject>& event) override;

private:
    const std::shared_ptr<Clock> clock_;
    std::mutex mutex_;
    // Weak, so that closing the last handle ends the event and frees its name.
    std::map<std::u16string, std::weak_ptr<EventObject>, std::less<>> events_;
};

} // namespace platform
