// The SIM service's calls and pushes: one call per SimService function. A
// watch's changes are pushed to the process that watches, named by the
// process's own number for the watch.
#pragma once

#include "platform/device/SimService.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <cstdint>

namespace platform::wire {

// The calls that are the SimService function of their name, from processes
// and tools alike.
#define TOLVAR_SIM_CALLS(X)                                                                                  \
    X(PhoneBookStatus)                                                                                       \
    X(ReadEntry)                                                                                             \
    X(WriteEntry)                                                                                            \
    X(DeleteEntry)                                                                                           \
    X(Card)                                                                                                  \
    X(SetSize)                                                                                               \
    X(SetInserted)

#define TOLVAR_SIM_CALL_NUMBER(Name) Name,

enum class SimCall : uint8_t { None, TOLVAR_SIM_CALLS(TOLVAR_SIM_CALL_NUMBER) Watch, Unwatch };

#undef TOLVAR_SIM_CALL_NUMBER

enum class SimPush : uint8_t {
    // u32 watch, the change.
    Change = 1,
};

void WriteSimEntry(WireWriter& writer, const SimEntry& entry);
bool ReadSimEntry(WireReader& reader, SimEntry& entry);
// A whole Change push, the service's byte first.
std::vector<uint8_t> SimChangePush(DWORD watch, const SimChange& change);

// Only a process watches: a tool has nowhere to be told.
namespace sim_calls {
#define TOLVAR_SIM_CALL_TYPE(Name) using Name = StatusCall<SimCall::Name, decltype(&SimService::Name)>;
TOLVAR_SIM_CALLS(TOLVAR_SIM_CALL_TYPE)
#undef TOLVAR_SIM_CALL_TYPE
using Watch = StatusCall<SimCall::Watch, Status(DWORD watch)>;
using Unwatch = StatusCall<SimCall::Unwatch, decltype(&SimService::Unwatch)>;
} // namespace sim_calls

} // namespace platform::wire

TOLVAR_WIRE_VALUE(platform::SimEntry, WriteSimEntry, ReadSimEntry)
