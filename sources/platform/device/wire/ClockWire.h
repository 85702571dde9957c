// The device clock's calls and pushes. The service owns the clock; a
// process's clock follows it: a change asked for by any process (or a tool)
// is made by the service and pushed to every process, and the call that asked
// returns once every process has taken it, so a test that advances a virtual
// clock knows that every process's timers and time-outs have seen the new
// time.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

namespace platform::wire {

enum class ClockCall : uint8_t {
    // The calls (clock_calls).
    Get = 1,
    Advance,
    SetSystemTime,
    SetTimeZone,
    // Push: u64 sequence number, the state. Note back: Ack with the number.
    Follow,
    Ack,
};

void WriteClockState(WireWriter& writer, const ClockState& state);
bool ReadClockState(WireReader& reader, ClockState& state);
void WriteTimeZone(WireWriter& writer, const TIME_ZONE_INFORMATION& zone);
bool ReadTimeZone(WireReader& reader, TIME_ZONE_INFORMATION& zone);

// The clock's calls, from processes and tools alike. Each change answers once
// every process has taken it.
namespace clock_calls {
using Get = Call<ClockCall::Get, ClockState()>;
// ERROR_NOT_SUPPORTED for a real clock, which cannot be advanced.
using Advance = StatusCall<ClockCall::Advance, Status(uint64_t milliseconds)>;
// UTC in 100-ns units since 1601.
using SetSystemTime = StatusCall<ClockCall::SetSystemTime, Status(uint64_t fileTime)>;
using SetTimeZone = StatusCall<ClockCall::SetTimeZone, Status(const TIME_ZONE_INFORMATION& zone)>;
} // namespace clock_calls

} // namespace platform::wire

TOLVAR_WIRE_VALUE(TIME_ZONE_INFORMATION, WriteTimeZone, ReadTimeZone)
TOLVAR_WIRE_VALUE(platform::ClockState, WriteClockState, ReadClockState)
