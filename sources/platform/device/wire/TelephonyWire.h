// The phone network's calls and pushes: one call per TelephonyService
// function. Line events are pushed to the process whose line they are for,
// named by the process's own line handle, which it chose before opening the
// line so that an event pushed before the answer finds its line.
#pragma once

#include "platform/device/TelephonyService.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <cstdint>
#include <vector>

namespace platform::wire {

enum class TelephonyCall : uint8_t {
    Devices = 1,
    OpenLine,
    CloseLine,
    State,
    Act,
    Requests,
    OpenPhone,
    ClosePhone,
};

enum class TelephonyPush : uint8_t {
    // u32 line, the event.
    Event = 1,
};

void WriteLineDevice(WireWriter& writer, const LineDeviceInfo& device);
bool ReadLineDevice(WireReader& reader, LineDeviceInfo& device);
void WriteNetworkCall(WireWriter& writer, const NetworkCall& call);
bool ReadNetworkCall(WireReader& reader, NetworkCall& call);
// The calls, then the mute flag, the open phones, the equipment state and
// the registration.
void WriteNetworkState(WireWriter& writer, const NetworkState& state);
bool ReadNetworkState(WireReader& reader, NetworkState& state);
void WriteCallOrder(WireWriter& writer, const CallOrder& order);
bool ReadCallOrder(WireReader& reader, CallOrder& order);
void WriteCallOutcome(WireWriter& writer, const CallOutcome& outcome);
bool ReadCallOutcome(WireReader& reader, CallOutcome& outcome);
void WriteLineEvent(WireWriter& writer, const LineEvent& event);
bool ReadLineEvent(WireReader& reader, LineEvent& event);
// A whole Event push, the service's byte first.
std::vector<uint8_t> LineEventPush(DWORD line, const LineEvent& event);

// One type per call, for Invoke and CallTable. A line is opened by the
// process's own handle for it (its events are pushed), and only by a process:
// a tool has nowhere to hear them.
namespace telephony_calls {
using Devices = StatusCall<TelephonyCall::Devices, decltype(&TelephonyService::Devices)>;
using OpenLine = StatusCall<TelephonyCall::OpenLine, Status(DWORD line, DWORD deviceId)>;
using CloseLine = StatusCall<TelephonyCall::CloseLine, decltype(&TelephonyService::CloseLine)>;
using State = StatusCall<TelephonyCall::State, decltype(&TelephonyService::State)>;
using Act = StatusCall<TelephonyCall::Act, decltype(&TelephonyService::Act)>;
using Requests = StatusCall<TelephonyCall::Requests, decltype(&TelephonyService::Requests)>;
using OpenPhone = StatusCall<TelephonyCall::OpenPhone, Status(DWORD phone, DWORD deviceId)>;
using ClosePhone = StatusCall<TelephonyCall::ClosePhone, decltype(&TelephonyService::ClosePhone)>;
} // namespace telephony_calls

// An order is given by the process that makes the call.
template <> struct WireCaller<CallOrder> {
    static void Stamp(CallOrder& order, DWORD caller) { order.process = caller; }
};

} // namespace platform::wire

TOLVAR_WIRE_VALUE(platform::LineDeviceInfo, WriteLineDevice, ReadLineDevice)
TOLVAR_WIRE_VALUE(platform::NetworkState, WriteNetworkState, ReadNetworkState)
TOLVAR_WIRE_VALUE(platform::CallOrder, WriteCallOrder, ReadCallOrder)
TOLVAR_WIRE_VALUE(platform::CallOutcome, WriteCallOutcome, ReadCallOutcome)
