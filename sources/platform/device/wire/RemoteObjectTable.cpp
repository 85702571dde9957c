#include "platform/device/wire/RemoteObjectTable.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ObjectWire.h"
#include "platform/device/wire/ServiceCall.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/kernel/RemoteEvent.h"
#include "platform/kernel/RemoteObject.h"

namespace platform::wire {

namespace {

WireWriter Request(ObjectCall call, uint32_t object)
{
    WireWriter writer = ServiceMessage(call);
    writer.U32(object);
    return writer;
}

} // namespace

DWORD RemoteObjectTable::Create(std::u16string_view name, EventReset reset, bool initialState,
                                std::shared_ptr<EventObject>& event, bool& created)
{
    WireWriter request = ServiceMessage(ObjectCall::CreateEvent);
    request.Text(name).Flag(reset == EventReset::Manual).Flag(initialState);
    uint32_t object = 0;
    bool wasCreated = false;
    const DWORD status =
        Call(request, [&](WireReader& reader) { return reader.U32(object) && reader.Flag(wasCreated); });
    if (status != NO_ERROR)
        return status;
    event = std::make_shared<RemoteEvent>(shared_from_this(), clock_, object);
    created = wasCreated;
    return NO_ERROR;
}

DWORD RemoteObjectTable::Open(std::u16string_view name, std::shared_ptr<EventObject>& event)
{
    WireWriter request = ServiceMessage(ObjectCall::OpenEvent);
    request.Text(name);
    uint32_t object = 0;
    const DWORD status = Call(request, [&](WireReader& reader) { return reader.U32(object); });
    if (status != NO_ERROR)
        return status;
    event = std::make_shared<RemoteEvent>(shared_from_this(), clock_, object);
    return NO_ERROR;
}

DWORD RemoteObjectTable::OpenObject(uint32_t object, std::shared_ptr<Waitable>& waitable)
{
    const DWORD status = Call(Request(ObjectCall::OpenObject, object));
    if (status == NO_ERROR)
        waitable = Adopt(object);
    return status;
}

std::shared_ptr<Waitable> RemoteObjectTable::Adopt(uint32_t object)
{
    return std::make_shared<RemoteObject>(shared_from_this(), clock_, object);
}

bool RemoteObjectTable::AwaitState(std::u16string_view name, const ObjectCondition& condition,
                                   std::chrono::milliseconds limit)
{
    WireWriter request = ServiceMessage(ObjectCall::AwaitState);
    request.Text(name)
        .U32(condition.watchesAtLeast)
        .U32(condition.handlesAtMost)
        .U32(uint32_t(std::min<int64_t>(limit.count(), UINT32_MAX)));
    return Call(request) == NO_ERROR;
}

void RemoteObjectTable::TakePush(WireReader& push)
{
    ObjectGrant grant;
    if (!ReadGrantPush(push, grant))
        return;
    std::lock_guard held(clock_->lock());
    const auto found = watches_.find({grant.object, grant.token});
    if (found != watches_.end() && found->second->Grant(grant.token))
        return;
    // Given back before the clock's lock is let go, so that no wait of this
    // process can look for the object while it is on its way back.
    if (grant.kind != GrantKind::Shared) {
        WireWriter request = Request(ObjectCall::GiveBack, grant.object);
        request.U8(uint8_t(grant.kind));
        Call(request);
    }
}

DWORD RemoteObjectTable::Close(uint32_t object)
{
    return Call(Request(ObjectCall::Close, object));
}

DWORD RemoteObjectTable::Modify(uint32_t object, DWORD function)
{
    WireWriter request = Request(ObjectCall::Modify, object);
    request.U32(function);
    return Call(request);
}

DWORD RemoteObjectTable::GetData(uint32_t object, uint64_t& data)
{
    return CallForResult(channel_.lock().get(), Request(ObjectCall::GetData, object), data,
                         [](WireReader& reader, uint64_t& read) { return reader.U64(read); });
}

DWORD RemoteObjectTable::SetData(uint32_t object, uint64_t data)
{
    WireWriter request = Request(ObjectCall::SetData, object);
    request.U64(data);
    return Call(request);
}

bool RemoteObjectTable::Take(uint32_t object)
{
    bool taken = false;
    const DWORD status =
        Call(Request(ObjectCall::Take, object), [&](WireReader& reader) { return reader.Flag(taken); });
    return status == NO_ERROR && taken;
}

bool RemoteObjectTable::Watch(uint32_t object, Waitable::WaitToken token, Waitable& waitable)
{
    const auto key = std::make_pair(object, token);
    watches_.try_emplace(key, &waitable);
    WireWriter request = Request(ObjectCall::Watch, object);
    request.U64(token);
    bool taken = false;
    const DWORD status = Call(request, [&](WireReader& reader) { return reader.Flag(taken); });
    if (status != NO_ERROR || taken)
        watches_.erase(key);
    return status == NO_ERROR && taken;
}

void RemoteObjectTable::Unwatch(uint32_t object, Waitable::WaitToken token)
{
    if (watches_.erase({object, token}) == 0)
        return;
    WireWriter request = Request(ObjectCall::Unwatch, object);
    request.U64(token);
    Call(request);
}

DWORD RemoteObjectTable::Call(const WireWriter& request, const std::function<bool(WireReader&)>& readResults)
{
    return CallService(channel_.lock().get(), request, readResults);
}

} // namespace platform::wire
