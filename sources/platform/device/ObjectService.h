// The kernel objects the device's processes share, as a device-wide service:
// named events, which every process of the device that uses a name reaches.
// Names are case-sensitive, as kernel object names are. The service keeps no
// event alive by itself: an event lives while a handle to it is open, so a
// name whose last handle was closed is created afresh. What Create and Open
// return goes into one handle of the caller. Results are the platform's error
// codes. The in-process form (LocalObjects) serves the one process it runs
// in; a linked process reaches the device service's (RemoteObjects), whose
// waits the service answers with grants.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

class EventObject;
enum class EventReset;

class ObjectService {
public:
    virtual ~ObjectService() = default;

    // Finds the named event or makes it. An event found is returned as it is
    // (created false): its reset kind and state are not changed.
    virtual DWORD Create(std::u16string_view name, EventReset reset, bool initialState,
                         std::shared_ptr<EventObject>& event, bool& created) = 0;
    // ERROR_FILE_NOT_FOUND when no event has that name.
    virtual DWORD Open(std::u16string_view name, std::shared_ptr<EventObject>& event) = 0;
};

// What the process must do with a grant no wait takes.
enum class GrantKind : uint8_t {
    // Nothing: the object stays signalled, or a pulse released everyone.
    Shared = 1,
    // Give it back, so that the object is signalled again.
    Consumed = 2,
    // Give it back, so that the pulse goes to another wait.
    Pulsed = 3,
};

// The device service's answer to a wait of a process that watched an object.
struct ObjectGrant {
    DWORD process = 0;
    uint32_t object = 0;
    uint64_t token = 0;
    GrantKind kind = GrantKind::Shared;

    friend bool operator==(const ObjectGrant&, const ObjectGrant&) = default;
};

// A state of a named object a test can wait for: at least so many watches and
// at most so many handles. A name that no object has counts as neither.
struct ObjectCondition {
    uint32_t watchesAtLeast = 0;
    uint32_t handlesAtMost = UINT32_MAX;
};

} // namespace platform
