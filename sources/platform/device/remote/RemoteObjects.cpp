/*
 * Gives a process access to events and other waitable objects that live in the device service,
 * known here by number. Create, Open and Adopt wrap a number in a local object that is handed a
 * shared_ptr to this one, so RemoteObjects must itself be owned by a shared_ptr. For waits, Watch
 * records the waiter in watches_, TakePush delivers a grant to it or returns the grant to the
 * service, and Unwatch ends the watch.
 */
#include "platform/device/remote/RemoteObjects.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ObjectWire.h"
#include "platform/kernel/RemoteEvent.h"
#include "platform/kernel/RemoteObject.h"

#include <algorithm>

namespace platform {

DWORD RemoteObjects::Create(std::u16string_view name, EventReset reset, bool initialState,
                            std::shared_ptr<EventObject>& event, bool& created)
{
    uint32_t object = 0;
    bool wasCreated = false;
    const DWORD status = wire::Invoke<wire::object_calls::CreateEvent>(channel_.lock().get(), name, reset,
                                                                       initialState, object, wasCreated);
    // On failure event and created are left as the caller had them.
    if (status != NO_ERROR)
        return status;
    event = std::make_shared<RemoteEvent>(shared_from_this(), clock_, object);
    created = wasCreated;
    return NO_ERROR;
}

DWORD RemoteObjects::Open(std::u16string_view name, std::shared_ptr<EventObject>& event)
{
    uint32_t object = 0;
    const DWORD status = wire::Invoke<wire::object_calls::OpenEvent>(channel_.lock().get(), name, object);
    if (status != NO_ERROR)
        return status;
    event = std::make_shared<RemoteEvent>(shared_from_this(), clock_, object);
    return NO_ERROR;
}

DWORD RemoteObjects::OpenObject(uint32_t object, std::shared_ptr<Waitable>& waitable)
{
    const DWORD status = wire::Invoke<wire::object_calls::OpenObject>(channel_.lock().get(), object);
    if (status == NO_ERROR)
        waitable = Adopt(object);
    return status;
}

// Makes no request: the number is taken as one the service already knows.
std::shared_ptr<Waitable> RemoteObjects::Adopt(uint32_t object)
{
    return std::make_shared<RemoteObject>(shared_from_this(), clock_, object);
}

bool RemoteObjects::AwaitState(std::u16string_view name, const ObjectCondition& condition,
                               std::chrono::milliseconds limit)
{
    // Clamped so that a long limit does not wrap in the cast: 5,000,000,000 ms is sent as
    // 4,294,967,295 instead of 705,032,704.
    const auto milliseconds = uint32_t(std::min<int64_t>(limit.count(), UINT32_MAX));
    return wire::Invoke<wire::object_calls::AwaitState>(channel_.lock().get(), name, condition,
                                                        milliseconds) == NO_ERROR;
}

void RemoteObjects::TakePush(wire::WireReader& push)
{
    ObjectGrant grant;
    if (!wire::ReadGrantPush(push, grant))
        return;
    std::lock_guard held(clock_->lock());
    // Finding a watch is not enough: Grant may refuse, and the grant is then treated as if no
    // watch were found.
    const auto found = watches_.find({grant.object, grant.token});
    if (found != watches_.end() && found->second->Grant(grant.token))
        return;
    // Given back before the clock's lock is let go, so that no wait of this
    // process can look for the object while it is on its way back.
    if (grant.kind != GrantKind::Shared)
        wire::Invoke<wire::object_calls::GiveBack>(channel_.lock().get(), grant.object, grant.kind);
}

DWORD RemoteObjects::Close(uint32_t object)
{
    return wire::Invoke<wire::object_calls::Close>(channel_.lock().get(), object);
}

DWORD RemoteObjects::Modify(uint32_t object, DWORD function)
{
    return wire::Invoke<wire::object_calls::Modify>(channel_.lock().get(), object, function);
}

DWORD RemoteObjects::GetData(uint32_t object, uint64_t& data)
{
    return wire::Invoke<wire::object_calls::GetData>(channel_.lock().get(), object, data);
}

DWORD RemoteObjects::SetData(uint32_t object, uint64_t data)
{
    return wire::Invoke<wire::object_calls::SetData>(channel_.lock().get(), object, data);
}

bool RemoteObjects::Take(uint32_t object)
{
    bool taken = false;
    return wire::Invoke<wire::object_calls::Take>(channel_.lock().get(), object, taken) == NO_ERROR && taken;
}

bool RemoteObjects::Watch(uint32_t object, Waitable::WaitToken token, Waitable& waitable)
{
    const auto key = std::make_pair(object, token);
    // Recorded before the request, or a grant pushed right after the service accepts the watch
    // would find no waiter and be given back. The map holds a bare pointer, so the waitable must
    // outlive its watch.
    watches_.try_emplace(key, &waitable);
    bool taken = false;
    const DWORD status = wire::Invoke<wire::object_calls::Watch>(channel_.lock().get(), object, token, taken);
    // The entry stays only when the object was not taken at once and a grant is to come by push.
    if (status != NO_ERROR || taken)
        watches_.erase(key);
    return status == NO_ERROR && taken;
}

void RemoteObjects::Unwatch(uint32_t object, Waitable::WaitToken token)
{
    // No entry, as after a Watch that took the object or failed, means there is no watch to end
    // and no request to make.
    if (watches_.erase({object, token}) == 0)
        return;
    wire::Invoke<wire::object_calls::Unwatch>(channel_.lock().get(), object, token);
}

} // namespace platform
