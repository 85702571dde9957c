// Named events as a device-wide service: every process of the device that
// uses a name reaches the same event. Names are case-sensitive, as kernel
// object names are. The service keeps no event alive by itself: an event lives
// while a handle to it is open, so a name whose last handle was closed is
// created afresh. What Create and Open return goes into one handle of the
// caller. Results are the platform's error codes. The in-process form serves the one process it runs
// in; a linked process reaches the device service's (RemoteObjectTable).
#pragma once

#include "platform/base/types.h"

#include <memory>
#include <string_view>

namespace platform {

class Clock;
class EventObject;
enum class EventReset;

class EventService {
public:
    virtual ~EventService() = default;

    // Finds the named event or makes it. An event found is returned as it is
    // (created false): its reset kind and state are not changed.
    virtual DWORD Create(std::u16string_view name, EventReset reset, bool initialState,
                         std::shared_ptr<EventObject>& event, bool& created) = 0;
    // ERROR_FILE_NOT_FOUND when no event has that name.
    virtual DWORD Open(std::u16string_view name, std::shared_ptr<EventObject>& event) = 0;
};

// Events it makes run on clock.
std::unique_ptr<EventService> CreateLocalEventService(std::shared_ptr<Clock> clock);

} // namespace platform
