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

DWORD Modify(SharedObjectTable& table, DWORD caller, uint32_t object, DWORD function)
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

void WriteEventReset(WireWriter& writer, EventReset reset)
{
    writer.Flag(reset == EventReset::Manual);
}

bool ReadEventReset(WireReader& reader, EventReset& reset)
{
    bool manual = false;
    if (!reader.Flag(manual))
        return false;
    reset = manual ? EventReset::Manual : EventReset::Auto;
    return true;
}

void WriteGrantKind(WireWriter& writer, GrantKind kind)
{
    writer.U8(uint8_t(kind));
}

bool ReadGrantKind(WireReader& reader, GrantKind& kind)
{
    uint8_t value = 0;
    if (!reader.U8(value) || value < uint8_t(GrantKind::Shared) || value > uint8_t(GrantKind::Pulsed))
        return false;
    kind = GrantKind(value);
    return true;
}

void WriteObjectCondition(WireWriter& writer, const ObjectCondition& condition)
{
    writer.U32(condition.watchesAtLeast).U32(condition.handlesAtMost);
}

bool ReadObjectCondition(WireReader& reader, ObjectCondition& condition)
{
    return reader.U32(condition.watchesAtLeast) && reader.U32(condition.handlesAtMost);
}

void AnswerObjectCalls(CallTable& calls, SharedObjectTable& table)
{
    calls.On<object_calls::CreateEvent>(&table, &SharedObjectTable::CreateEvent);
    calls.On<object_calls::OpenEvent>(&table, &SharedObjectTable::OpenEvent);
    calls.On<object_calls::OpenObject>(&table, &SharedObjectTable::OpenObject);
    calls.On<object_calls::Close>(&table, &SharedObjectTable::Close);
    calls.On<object_calls::Modify>([&table](DWORD caller, uint32_t object, DWORD function) {
        return Modify(table, caller, object, function);
    });
    calls.On<object_calls::GetData>(&table, &SharedObjectTable::GetData);
    calls.On<object_calls::SetData>(&table, &SharedObjectTable::SetData);
    calls.On<object_calls::Take>(&table, &SharedObjectTable::Take);
    calls.On<object_calls::Watch>(&table, &SharedObjectTable::Watch);
    calls.On<object_calls::Unwatch>(&table, &SharedObjectTable::Unwatch);
    calls.On<object_calls::GiveBack>(&table, &SharedObjectTable::GiveBack);
    calls.On<object_calls::AwaitState>(
        [&table](std::u16string_view name, const ObjectCondition& condition, uint32_t limit) {
            const auto wait = std::chrono::milliseconds(std::min(limit, kMaxAwaitMilliseconds));
            return table.AwaitState(name, condition, wait) ? DWORD(NO_ERROR) : DWORD(WAIT_TIMEOUT);
        });
}

std::vector<uint8_t> AnswerObjectRequest(const CallTable& calls, DWORD caller, WireReader& request)
{
    uint8_t call = 0;
    if (!request.U8(call))
        return StatusAnswer(ERROR_INVALID_PARAMETER);
    if (caller == 0 && ObjectCall(call) != ObjectCall::AwaitState)
        return StatusAnswer(ERROR_ACCESS_DENIED);
    auto answer = calls.Answer(caller, call, request);
    return answer ? std::move(*answer) : StatusAnswer(ERROR_INVALID_PARAMETER);
}

std::vector<uint8_t> GrantPush(const ObjectGrant& grant)
{
    WireWriter writer = ServiceMessage(ObjectPush::Grant);
    writer.U32(grant.object).U64(grant.token);
    WriteGrantKind(writer, grant.kind);
    return writer.Take();
}

bool ReadGrantPush(WireReader& push, ObjectGrant& grant)
{
    uint8_t what = 0;
    return push.U8(what) && what == uint8_t(ObjectPush::Grant) && push.U32(grant.object) &&
           push.U64(grant.token) && ReadGrantKind(push, grant.kind) && push.AtEnd();
}

} // namespace platform::wire
