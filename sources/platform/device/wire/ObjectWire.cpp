#include "platform/device/wire/ObjectWire.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ServiceAnswer.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/kernel/sync.h"

#include <algorithm>
#include <chrono>

namespace platform::wire {

namespace {

// Long enough for any test; short enough that a stray request does not keep
// a connection's thread for long.
constexpr uint32_t kMaxAwaitMilliseconds = 60000;

bool ReadKind(WireReader& reader, GrantKind& kind)
{
    uint8_t value = 0;
    if (!reader.U8(value) || value < uint8_t(GrantKind::Shared) || value > uint8_t(GrantKind::Pulsed))
        return false;
    kind = GrantKind(value);
    return true;
}

DWORD Modify(SharedObjectTable& table, DWORD caller, uint32_t object, uint32_t function)
{
    switch (function) {
    case EVENT_SET:
        return table.Set(caller, object);
    case EVENT_RESET:
        return table.Reset(caller, object);
    case EVENT_PULSE:
        return table.Pulse(caller, object);
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

} // namespace

std::vector<uint8_t> AnswerObjectRequest(SharedObjectTable& table, DWORD caller, WireReader& request)
{
    uint8_t call = 0;
    if (!request.U8(call))
        return StatusAnswer(ERROR_INVALID_PARAMETER);
    if (caller == 0 && ObjectCall(call) != ObjectCall::AwaitState)
        return StatusAnswer(ERROR_ACCESS_DENIED);
    std::u16string name;
    uint32_t object = 0;
    uint32_t number = 0;
    uint64_t word = 0;
    bool flag = false;
    bool manual = false;
    bool created = false;
    GrantKind kind = GrantKind::Shared;
    const auto writeFlag = [&](WireWriter& writer) { writer.Flag(flag); };
    switch (ObjectCall(call)) {
    case ObjectCall::CreateEvent:
        return AnswerCall(
            request, request.Text(name) && request.Flag(manual) && request.Flag(flag),
            [&] {
                return table.CreateEvent(caller, name, manual ? EventReset::Manual : EventReset::Auto, flag,
                                         object, created);
            },
            [&](WireWriter& writer) { writer.U32(object).Flag(created); });
    case ObjectCall::OpenEvent:
        return AnswerCall(
            request, request.Text(name), [&] { return table.OpenEvent(caller, name, object); },
            [&](WireWriter& writer) { writer.U32(object); });
    case ObjectCall::OpenObject:
        return AnswerCall(
            request, request.U32(object), [&] { return table.OpenObject(caller, object); }, kNoResults);
    case ObjectCall::Close:
        return AnswerCall(
            request, request.U32(object), [&] { return table.Close(caller, object); }, kNoResults);
    case ObjectCall::Modify:
        return AnswerCall(
            request, request.U32(object) && request.U32(number),
            [&] { return Modify(table, caller, object, number); }, kNoResults);
    case ObjectCall::GetData:
        return AnswerCall(
            request, request.U32(object), [&] { return table.GetData(caller, object, word); },
            [&](WireWriter& writer) { writer.U64(word); });
    case ObjectCall::SetData:
        return AnswerCall(
            request, request.U32(object) && request.U64(word),
            [&] { return table.SetData(caller, object, word); }, kNoResults);
    case ObjectCall::Take:
        return AnswerCall(
            request, request.U32(object), [&] { return table.Take(caller, object, flag); }, writeFlag);
    case ObjectCall::Watch:
        return AnswerCall(
            request, request.U32(object) && request.U64(word),
            [&] { return table.Watch(caller, object, word, flag); }, writeFlag);
    case ObjectCall::Unwatch:
        return AnswerCall(
            request, request.U32(object) && request.U64(word),
            [&] { return table.Unwatch(caller, object, word); }, kNoResults);
    case ObjectCall::GiveBack:
        return AnswerCall(
            request, request.U32(object) && ReadKind(request, kind),
            [&] { return table.GiveBack(caller, object, kind); }, kNoResults);
    case ObjectCall::AwaitState: {
        ObjectCondition condition;
        return AnswerCall(
            request,
            request.Text(name) && request.U32(condition.watchesAtLeast) &&
                request.U32(condition.handlesAtMost) && request.U32(number),
            [&] {
                const auto limit = std::chrono::milliseconds(std::min(number, kMaxAwaitMilliseconds));
                return table.AwaitState(name, condition, limit) ? NO_ERROR : WAIT_TIMEOUT;
            },
            kNoResults);
    }
    }
    return StatusAnswer(ERROR_INVALID_PARAMETER);
}

std::vector<uint8_t> GrantPush(const ObjectGrant& grant)
{
    WireWriter writer = ServiceMessage(ObjectPush::Grant);
    writer.U32(grant.object).U64(grant.token).U8(uint8_t(grant.kind));
    return writer.Take();
}

bool ReadGrantPush(WireReader& push, ObjectGrant& grant)
{
    uint8_t what = 0;
    return push.U8(what) && what == uint8_t(ObjectPush::Grant) && push.U32(grant.object) &&
           push.U64(grant.token) && ReadKind(push, grant.kind) && push.AtEnd();
}

} // namespace platform::wire
