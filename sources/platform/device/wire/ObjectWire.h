// The device's shared kernel objects as requests and answers between a
// process and the device service, and the grants the service pushes to a
// process. A request is the call's number and its arguments; an answer is a
// u32 status and, on success, the results.
#pragma once

#include "platform/device/ObjectService.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"
#include "platform/kernel/EventObject.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::wire {

enum class ObjectCall : uint8_t {
    // The calls (object_calls).
    CreateEvent = 1,
    OpenEvent,
    OpenObject,
    Close,
    Modify,
    GetData,
    SetData,
    Take,
    Watch,
    Unwatch,
    GiveBack,
    AwaitState,
    SetNamed,
};

enum class ObjectPush : uint8_t {
    // u32 object id, u64 token, u8 GrantKind.
    Grant = 1,
};

// A flag: manual reset.
void WriteEventReset(WireWriter& writer, EventReset reset);
bool ReadEventReset(WireReader& reader, EventReset& reset);
// A u8; a kind unknown cannot be read.
void WriteGrantKind(WireWriter& writer, GrantKind kind);
bool ReadGrantKind(WireReader& reader, GrantKind& kind);
// u32 watches at least, u32 handles at most.
void WriteObjectCondition(WireWriter& writer, const ObjectCondition& condition);
bool ReadObjectCondition(WireReader& reader, ObjectCondition& condition);

// The calls of a process about the objects it holds handles to, each the
// SharedObjectTable function of its name for the calling process.
namespace object_calls {
// An event found by name is returned as it is (created false).
using CreateEvent =
    StatusCall<ObjectCall::CreateEvent, Status(std::u16string_view name, EventReset reset, bool initialState,
                                               uint32_t& object, bool& created)>;
using OpenEvent = StatusCall<ObjectCall::OpenEvent, Status(std::u16string_view name, uint32_t& object)>;
// One more handle to it.
using OpenObject = StatusCall<ObjectCall::OpenObject, Status(uint32_t object)>;
// One handle fewer.
using Close = StatusCall<ObjectCall::Close, Status(uint32_t object)>;
// function is EVENT_SET, EVENT_RESET or EVENT_PULSE.
using Modify = StatusCall<ObjectCall::Modify, Status(uint32_t object, DWORD function)>;
using GetData = StatusCall<ObjectCall::GetData, Status(uint32_t object, uint64_t& data)>;
using SetData = StatusCall<ObjectCall::SetData, Status(uint32_t object, uint64_t data)>;
using Take = StatusCall<ObjectCall::Take, Status(uint32_t object, bool& taken)>;
// Takes the object when it is signalled (then no watch is left), otherwise
// watches it for token.
using Watch = StatusCall<ObjectCall::Watch, Status(uint32_t object, uint64_t token, bool& taken)>;
using Unwatch = StatusCall<ObjectCall::Unwatch, Status(uint32_t object, uint64_t token)>;
// A grant that no wait of the process took.
using GiveBack = StatusCall<ObjectCall::GiveBack, Status(uint32_t object, GrantKind kind)>;
// Blocks until the named object meets condition, up to limit milliseconds of
// real time: WAIT_TIMEOUT when the limit passed. Tools may make it too.
using AwaitState =
    StatusCall<ObjectCall::AwaitState,
               Status(std::u16string_view name, const ObjectCondition& condition, uint32_t limit)>;
// Sets the named event; tools may make it too.
using SetNamed = StatusCall<ObjectCall::SetNamed, Status(std::u16string_view name)>;
} // namespace object_calls

// The push that carries a grant, its service's byte first.
std::vector<uint8_t> GrantPush(const ObjectGrant& grant);
// Reads a grant push after its service's byte; false for anything else.
bool ReadGrantPush(WireReader& push, ObjectGrant& grant);

} // namespace platform::wire

TOLVAR_WIRE_VALUE(platform::EventReset, WriteEventReset, ReadEventReset)
TOLVAR_WIRE_VALUE(platform::GrantKind, WriteGrantKind, ReadGrantKind)
TOLVAR_WIRE_VALUE(platform::ObjectCondition, WriteObjectCondition, ReadObjectCondition)
