/*
 * Keeps the events and device-held objects that processes share in two maps: objects_ by id, and
 * names_ from name to id. Public methods take mutex_, and the private helpers they call rely on it
 * being held. A signal or pulse passes through Signal or DoPulse to the watches, and grants leave
 * through sink_ while the lock is still held, so the sink must not call back into the table.
 * Changes are followed by a notify on changed_, which makes AwaitState check its condition again.
 */
#include "platform/device/service/SharedObjectTable.h"

#include "platform/base/errors.h"

#include <algorithm>

namespace platform {

DWORD SharedObjectTable::CreateEvent(DWORD process, std::u16string_view name, EventReset reset,
                                     bool initialState, uint32_t& object, bool& created)
{
    if (name.empty())
        return ERROR_INVALID_PARAMETER;
    std::lock_guard held(mutex_);
    const auto found = names_.find(name);
    created = found == names_.end();
    object = created ? Add(Object{.name = std::u16string(name), .reset = reset, .signalled = initialState})
                     : found->second;
    // Handles are counted per process: if process 7 creates the same name twice, handles[7] is 2
    // and it takes two Close calls to let go.
    ++objects_.at(object).handles[process];
    changed_.notify_all();
    return NO_ERROR;
}

DWORD SharedObjectTable::OpenEvent(DWORD process, std::u16string_view name, uint32_t& object)
{
    std::lock_guard held(mutex_);
    const auto found = names_.find(name);
    if (found == names_.end())
        return ERROR_FILE_NOT_FOUND;
    object = found->second;
    ++objects_.at(object).handles[process];
    changed_.notify_all();
    return NO_ERROR;
}

DWORD SharedObjectTable::OpenObject(DWORD process, uint32_t object)
{
    std::lock_guard held(mutex_);
    const auto found = objects_.find(object);
    if (found == objects_.end())
        return ERROR_INVALID_HANDLE;
    ++found->second.handles[process];
    changed_.notify_all();
    return NO_ERROR;
}

DWORD SharedObjectTable::Close(DWORD process, uint32_t object)
{
    std::lock_guard held(mutex_);
    Object* const found = Find(process, object);
    if (!found)
        return ERROR_INVALID_HANDLE;
    // A stored count is at least 1, because the entry is erased when it reaches 0. Only the last
    // handle takes the process's watches with it: with a count of 2, the first Close leaves them
    // waiting.
    if (--found->handles[process] == 0) {
        found->handles.erase(process);
        std::erase_if(found->watches, [&](const WatchEntry& watch) { return watch.process == process; });
    }
    // Drop may destroy the object, so found must not be used after it.
    Drop(object);
    changed_.notify_all();
    return NO_ERROR;
}

template <typename Use> DWORD SharedObjectTable::WithEvent(DWORD process, uint32_t object, Use use)
{
    std::lock_guard held(mutex_);
    Object* const found = Find(process, object);
    // A device object is refused here even to a process with a handle to it. Take and Watch do
    // accept it, so it can be waited for but not set.
    if (!found || !found->event)
        return ERROR_INVALID_HANDLE;
    use(object, *found);
    changed_.notify_all();
    return NO_ERROR;
}

DWORD SharedObjectTable::Set(DWORD process, uint32_t object)
{
    return WithEvent(process, object, [this](uint32_t id, Object& event) { Signal(id, event); });
}

DWORD SharedObjectTable::SetNamed(std::u16string_view name)
{
    std::lock_guard held(mutex_);
    const auto found = names_.find(name);
    if (found == names_.end())
        return ERROR_FILE_NOT_FOUND;
    Signal(found->second, objects_.at(found->second));
    changed_.notify_all();
    return NO_ERROR;
}

DWORD SharedObjectTable::Reset(DWORD process, uint32_t object)
{
    return WithEvent(process, object, [](uint32_t, Object& event) { event.signalled = false; });
}

DWORD SharedObjectTable::Pulse(DWORD process, uint32_t object)
{
    return WithEvent(process, object, [this](uint32_t id, Object& event) { DoPulse(id, event); });
}

DWORD SharedObjectTable::GetData(DWORD process, uint32_t object, uint64_t& data)
{
    return WithEvent(process, object, [&](uint32_t, const Object& event) { data = event.data; });
}

DWORD SharedObjectTable::SetData(DWORD process, uint32_t object, uint64_t data)
{
    return WithEvent(process, object, [data](uint32_t, Object& event) { event.data = data; });
}

DWORD SharedObjectTable::Take(DWORD process, uint32_t object, bool& taken)
{
    std::lock_guard held(mutex_);
    Object* const found = Find(process, object);
    if (!found)
        return ERROR_INVALID_HANDLE;
    taken = TakeSignal(*found);
    changed_.notify_all();
    return NO_ERROR;
}

// Trying and watching happen under one lock, so no signal can slip in between and be missed. It
// also means that a signalled object has no watches left on it.
DWORD SharedObjectTable::Watch(DWORD process, uint32_t object, uint64_t token, bool& taken)
{
    std::lock_guard held(mutex_);
    Object* const found = Find(process, object);
    if (!found)
        return ERROR_INVALID_HANDLE;
    taken = TakeSignal(*found);
    if (!taken)
        found->watches.push_back({process, token});
    changed_.notify_all();
    return NO_ERROR;
}

DWORD SharedObjectTable::Unwatch(DWORD process, uint32_t object, uint64_t token)
{
    std::lock_guard held(mutex_);
    Object* const found = Find(process, object);
    if (!found)
        return ERROR_INVALID_HANDLE;
    std::erase_if(found->watches,
                  [&](const WatchEntry& watch) { return watch.process == process && watch.token == token; });
    changed_.notify_all();
    return NO_ERROR;
}

DWORD SharedObjectTable::GiveBack(DWORD process, uint32_t object, GrantKind kind)
{
    std::lock_guard held(mutex_);
    // The process may have closed its handle since the grant; the object
    // still has to be passed on to those that hold one.
    const auto found = objects_.find(object);
    if (found == objects_.end())
        return ERROR_INVALID_HANDLE;
    Object& given = found->second;
    switch (kind) {
    // Say an auto-reset event with waits A and B is set and A gets the grant. If A's grant comes
    // back, Signal offers it to B; with no B the event ends up signalled again, so the set is not
    // lost.
    case GrantKind::Consumed:
        if (given.reset != EventReset::Auto)
            return ERROR_INVALID_PARAMETER;
        Signal(object, given);
        break;
    case GrantKind::Pulsed:
        if (given.reset != EventReset::Auto)
            return ERROR_INVALID_PARAMETER;
        GrantFirst(object, given, GrantKind::Pulsed);
        break;
    case GrantKind::Shared:
        break;
    default:
        return ERROR_INVALID_PARAMETER;
    }
    changed_.notify_all();
    return NO_ERROR;
}

void SharedObjectTable::ProcessLeft(DWORD process)
{
    std::lock_guard held(mutex_);
    std::vector<uint32_t> touched;
    for (auto& [id, object] : objects_) {
        const bool watched =
            std::erase_if(object.watches, [&](const WatchEntry& watch) { return watch.process == process; });
        if (object.handles.erase(process) || watched)
            touched.push_back(id);
    }
    // Drop erases from objects_, which would invalidate the iterator of the loop above, so the ids
    // are gathered first.
    for (const uint32_t id : touched)
        Drop(id);
    changed_.notify_all();
}

uint32_t SharedObjectTable::CreateHeld(EventReset reset)
{
    std::lock_guard held(mutex_);
    // With no handles yet, held is what keeps the object from being dropped; having no name, it
    // can be reached by id only.
    return Add(Object{.reset = reset, .event = false, .held = true});
}

void SharedObjectTable::SignalHeld(uint32_t object)
{
    std::lock_guard held(mutex_);
    if (const auto found = objects_.find(object); found != objects_.end()) {
        Signal(object, found->second);
        changed_.notify_all();
    }
}

void SharedObjectTable::ReleaseHeld(uint32_t object)
{
    std::lock_guard held(mutex_);
    if (const auto found = objects_.find(object); found != objects_.end()) {
        found->second.held = false;
        Drop(object);
        changed_.notify_all();
    }
}

bool SharedObjectTable::AwaitState(std::u16string_view name, const ObjectCondition& condition,
                                   std::chrono::milliseconds limit)
{
    std::unique_lock held(mutex_);
    // The lock is released while waiting. The condition is checked before the first wait, so one
    // already met returns at once, and again when the limit is reached.
    return changed_.wait_for(held, limit, [&] { return Meets(name, condition); });
}

uint32_t SharedObjectTable::Add(Object object)
{
    const uint32_t id = nextId_++;
    if (!object.name.empty())
        names_[object.name] = id;
    objects_.emplace(id, std::move(object));
    return id;
}

SharedObjectTable::Object* SharedObjectTable::Find(DWORD process, uint32_t object)
{
    const auto found = objects_.find(object);
    if (found == objects_.end() || !found->second.handles.contains(process))
        return nullptr;
    return &found->second;
}

void SharedObjectTable::Drop(uint32_t id)
{
    const auto found = objects_.find(id);
    if (found == objects_.end() || found->second.held || !found->second.handles.empty())
        return;
    // The name lives in the entry itself, so it is used before the entry goes.
    if (!found->second.name.empty())
        names_.erase(found->second.name);
    objects_.erase(found);
}

void SharedObjectTable::Signal(uint32_t id, Object& object)
{
    if (object.reset == EventReset::Auto) {
        // The signal stays only if no watch was reached. With watches A and B where the sink
        // refuses A, B gets it and signalled is false; if both are refused, both are gone and
        // signalled is true.
        object.signalled = !GrantFirst(id, object, GrantKind::Consumed);
        return;
    }
    object.signalled = true;
    GrantAll(id, object, GrantKind::Shared);
}

void SharedObjectTable::DoPulse(uint32_t id, Object& object)
{
    if (object.reset == EventReset::Auto)
        GrantFirst(id, object, GrantKind::Pulsed);
    else
        GrantAll(id, object, GrantKind::Shared);
    object.signalled = false;
}

bool SharedObjectTable::TakeSignal(Object& object)
{
    if (!object.signalled)
        return false;
    if (object.reset == EventReset::Auto)
        object.signalled = false;
    return true;
}

bool SharedObjectTable::GrantFirst(uint32_t id, Object& object, GrantKind kind)
{
    while (!object.watches.empty()) {
        const WatchEntry watch = object.watches.front();
        // Removed before the sink is asked, so a refused watch is not offered again; the copy is
        // needed because pop_front destroys the entry.
        object.watches.pop_front();
        if (sink_({.process = watch.process, .object = id, .token = watch.token, .kind = kind}))
            return true;
    }
    return false;
}

void SharedObjectTable::GrantAll(uint32_t id, Object& object, GrantKind kind)
{
    // A refusal can be ignored here: a grant to all is not used up by one watch, so no other watch
    // misses out.
    for (const WatchEntry& watch : object.watches)
        sink_({.process = watch.process, .object = id, .token = watch.token, .kind = kind});
    object.watches.clear();
}

bool SharedObjectTable::Meets(std::u16string_view name, const ObjectCondition& condition) const
{
    const auto found = names_.find(name);
    // A name with no object counts as 0 handles and 0 watches, so handlesAtMost 0 with
    // watchesAtLeast 0 waits until the event is gone. Handles are summed over processes: 2 and 1
    // make 3.
    const Object* const object = found == names_.end() ? nullptr : &objects_.at(found->second);
    uint32_t handles = 0;
    if (object) {
        for (const auto& [process, count] : object->handles)
            handles += count;
    }
    const size_t watches = object ? object->watches.size() : 0;
    return watches >= condition.watchesAtLeast && handles <= condition.handlesAtMost;
}

} // namespace platform
