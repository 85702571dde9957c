// The device's shared kernel objects as requests and answers between a
// process and the device service, and the grants the service pushes to a
// process. A request is the call's number and its arguments; an answer is a
// u32 status and, on success, the results.
#pragma once

#include "platform/device/SharedObjectTable.h"
#include "platform/device/wire/WireReader.h"

#include <cstdint>
#include <vector>

namespace platform::wire {

enum class ObjectCall : uint8_t {
    // Text name, u8 manual reset, u8 initial state. Answer: u32 object id,
    // u8 created.
    CreateEvent = 1,
    // Text name. Answer: u32 object id.
    OpenEvent,
    // u32 object id: one more handle to it.
    OpenObject,
    // u32 object id: one handle fewer.
    Close,
    // u32 object id, u32 EVENT_SET, EVENT_RESET or EVENT_PULSE.
    Modify,
    // u32 object id. Answer: u64 data.
    GetData,
    // u32 object id, u64 data.
    SetData,
    // u32 object id. Answer: u8 taken.
    Take,
    // u32 object id, u64 token. Answer: u8 taken (then no watch is left).
    Watch,
    // u32 object id, u64 token.
    Unwatch,
    // u32 object id, u8 GrantKind.
    GiveBack,
    // Text name, u32 watches at least, u32 handles at most, u32 limit in
    // milliseconds of real time. Status WAIT_TIMEOUT when the limit passed.
    AwaitState,
};

enum class ObjectPush : uint8_t {
    // u32 object id, u64 token, u8 GrantKind.
    Grant = 1,
};

// The device service's side: answers one request of caller (what follows the
// service's byte). A request that cannot be read gets ERROR_INVALID_PARAMETER;
// a tool's connection (caller 0) holds no handles and may only await states.
std::vector<uint8_t> AnswerObjectRequest(SharedObjectTable& table, DWORD caller, WireReader& request);

// The push that carries a grant, its service's byte first.
std::vector<uint8_t> GrantPush(const ObjectGrant& grant);
// Reads a grant push after its service's byte; false for anything else.
bool ReadGrantPush(WireReader& push, ObjectGrant& grant);

} // namespace platform::wire
