// The kernel objects the device service keeps for the processes of a device:
// named events, and objects the device makes for its own use (a process's,
// signalled when the process ends). An object lives while a process holds a
// handle to it or the device holds it, so a name whose last handle closed is
// made afresh; a process that leaves closes every handle it held. Names are
// case-sensitive. Calls about an object need a handle to it, except from the
// device itself.
//
// A process's wait first tries to take an object; a wait that blocks watches
// it. An object that becomes signalled is granted to its watches in the order
// they came: an auto-reset one to the first only (the grant consumes it), a
// manual-reset one to all (it stays signalled); a pulse grants to the watches
// present and leaves the object reset. A grant ends its watch. A grant that
// reached no wait any more comes back: a consumed one signals the object
// again, a pulse goes on to the next watch.
#pragma once

#include "platform/base/types.h"
#include "platform/device/ObjectService.h"
#include "platform/kernel/EventObject.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class SharedObjectTable {
public:
    // Called under the table's lock; false when the process has left, and the
    // grant goes to the next watch where there is one.
    using GrantSink = std::function<bool(const ObjectGrant&)>;

    explicit SharedObjectTable(GrantSink sink) : sink_(std::move(sink)) {}

    // Results are the platform's error codes. An event found by name is
    // returned as it is (created false): its reset kind and state stay.
    DWORD CreateEvent(DWORD process, std::u16string_view name, EventReset reset, bool initialState,
                      uint32_t& object, bool& created);
    // ERROR_FILE_NOT_FOUND when no event has the name.
    DWORD OpenEvent(DWORD process, std::u16string_view name, uint32_t& object);
    // Another handle of process to an object known by its id.
    DWORD OpenObject(DWORD process, uint32_t object);
    DWORD Close(DWORD process, uint32_t object);

    // The device's own objects have no handle to set them by.
    DWORD Set(DWORD process, uint32_t object);
    DWORD Reset(DWORD process, uint32_t object);
    DWORD Pulse(DWORD process, uint32_t object);
    // Sets the event of that name, as a tool that holds no handle does;
    // ERROR_FILE_NOT_FOUND when no event has the name.
    DWORD SetNamed(std::u16string_view name);
    DWORD GetData(DWORD process, uint32_t object, uint64_t& data);
    DWORD SetData(DWORD process, uint32_t object, uint64_t data);

    DWORD Take(DWORD process, uint32_t object, bool& taken);
    // Takes the object when it is signalled; otherwise watches it for token.
    DWORD Watch(DWORD process, uint32_t object, uint64_t token, bool& taken);
    DWORD Unwatch(DWORD process, uint32_t object, uint64_t token);
    // A grant that no wait of process took.
    DWORD GiveBack(DWORD process, uint32_t object, GrantKind kind);

    void ProcessLeft(DWORD process);

    // An object the device holds until it releases it; processes may open
    // handles to it by its id.
    uint32_t CreateHeld(EventReset reset);
    void SignalHeld(uint32_t object);
    void ReleaseHeld(uint32_t object);

    // Blocks, in real time, until the named object meets condition; false when
    // that did not happen within limit.
    bool AwaitState(std::u16string_view name, const ObjectCondition& condition,
                    std::chrono::milliseconds limit);

private:
    struct WatchEntry {
        DWORD process;
        uint64_t token;
    };
    struct Object {
        std::u16string name;
        EventReset reset = EventReset::Manual;
        bool signalled = false;
        uint64_t data = 0;
        // The device's own objects are waited for, never set by a process.
        bool event = true;
        bool held = false;
        // Open handles per process.
        std::map<DWORD, uint32_t> handles;
        std::deque<WatchEntry> watches;
    };

    // The rest but WithEvent runs under mutex_.
    uint32_t Add(Object object);
    // The object, when process holds a handle to it.
    Object* Find(DWORD process, uint32_t object);
    // Locks the table, runs use(id, event) on the event process holds a
    // handle to and wakes AwaitState; ERROR_INVALID_HANDLE when there is none.
    template <typename Use> DWORD WithEvent(DWORD process, uint32_t object, Use use);
    // Removes the object once nothing holds it.
    void Drop(uint32_t id);
    void Signal(uint32_t id, Object& object);
    void DoPulse(uint32_t id, Object& object);
    static bool TakeSignal(Object& object);
    // The first watch that a grant reaches; false when none did.
    bool GrantFirst(uint32_t id, Object& object, GrantKind kind);
    void GrantAll(uint32_t id, Object& object, GrantKind kind);
    bool Meets(std::u16string_view name, const ObjectCondition& condition) const;

    const GrantSink sink_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<uint32_t, Object> objects_;
    std::map<std::u16string, uint32_t, std::less<>> names_;
    uint32_t nextId_ = 1;
};

} // namespace platform
