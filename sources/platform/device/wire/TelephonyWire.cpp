/*
 * Packs the phone network's devices, calls, orders, outcomes and line events into bytes and
 * unpacks them again. Fields carry no tags, so each reader must take them in the order and width
 * its writer used. Readers stop at the first field that fails and return false, by which time
 * earlier fields may already be overwritten, so a failed result shouldn't be used.
 */
#include "platform/device/wire/TelephonyWire.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/tapi/tapi.h"

namespace platform::wire {

void WriteLineDevice(WireWriter& writer, const LineDeviceInfo& device)
{
    writer.Text(device.name)
        .Text(device.provider)
        .U32(device.bearerModes)
        .U32(device.maxRate)
        .U32(device.mediaModes)
        .U32(device.extensionVersion)
        .Flag(device.carriesCalls);
}

bool ReadLineDevice(WireReader& reader, LineDeviceInfo& device)
{
    return reader.Text(device.name) && reader.Text(device.provider) && reader.U32(device.bearerModes) &&
           reader.U32(device.maxRate) && reader.U32(device.mediaModes) &&
           reader.U32(device.extensionVersion) && reader.Flag(device.carriesCalls);
}

void WriteNetworkCall(WireWriter& writer, const NetworkCall& call)
{
    writer.U32(call.handle)
        .U32(call.state)
        .U32(call.stateMode)
        .U64(call.stateEntered)
        .U32(call.bearerMode)
        .U32(call.mediaMode)
        .U32(call.origin)
        .Text(call.callerNumber)
        .U32(call.callerFlags)
        .Text(call.calledNumber)
        .U32(call.conference)
        .U32(call.consultation);
}

// A mismatch with the writer can go unnoticed, since neighbouring fields often share a width. If
// only one side swapped mediaMode and origin, the read would still succeed with the two values
// exchanged.
bool ReadNetworkCall(WireReader& reader, NetworkCall& call)
{
    return reader.U32(call.handle) && reader.U32(call.state) && reader.U32(call.stateMode) &&
           reader.U64(call.stateEntered) && reader.U32(call.bearerMode) && reader.U32(call.mediaMode) &&
           reader.U32(call.origin) && reader.Text(call.callerNumber) && reader.U32(call.callerFlags) &&
           reader.Text(call.calledNumber) && reader.U32(call.conference) && reader.U32(call.consultation);
}

void WriteNetworkState(WireWriter& writer, const NetworkState& state)
{
    writer.List(state.calls, WriteNetworkCall)
        .Flag(state.muted)
        .U32(state.openPhones)
        .U32(state.equipmentState)
        .Flag(state.registered);
}

bool ReadNetworkState(WireReader& reader, NetworkState& state)
{
    // Each call in the list is read by ReadNetworkCall, so a change to one call's layout changes
    // the state's layout too.
    return reader.List(state.calls, ReadNetworkCall) && reader.Flag(state.muted) &&
           reader.U32(state.openPhones) && reader.U32(state.equipmentState) && reader.Flag(state.registered);
}

void WriteCallOrder(WireWriter& writer, const CallOrder& order)
{
    // All fields are written whatever the action, so the layout is the same for each order. The
    // two enums go as single bytes, which the reader checks before casting back.
    writer.U8(uint8_t(order.action))
        .U32(order.call)
        .U32(order.other)
        .Text(order.text)
        .Flag(order.hidden)
        .Flag(order.late)
        .U32(order.bearerMode)
        .U32(order.mediaMode)
        .U32(order.process)
        .U32(order.line)
        .U32(order.requestId)
        .U8(uint8_t(order.reply))
        .U32(order.value)
        .Bytes(order.data);
}

bool ReadCallOrder(WireReader& reader, CallOrder& order)
{
    uint8_t action = 0;
    // An action outside Incoming to kLastCallAction is refused before the cast, so order.action
    // doesn't take a value beyond that range. A new last action must move kLastCallAction, or its
    // orders are refused here.
    if (!reader.U8(action) || action < uint8_t(CallAction::Incoming) || action > uint8_t(kLastCallAction))
        return false;
    order.action = CallAction(action);
    uint8_t reply = 0;
    // The reply byte is read into a local and checked once all fields are in: a byte one above
    // ReplyMode::None fails the order even though the rest was read. A mode added after None would
    // be refused until this bound moves. On failure order.reply keeps its old value, while
    // order.action is already set.
    if (!(reader.U32(order.call) && reader.U32(order.other) && reader.Text(order.text) &&
          reader.Flag(order.hidden) && reader.Flag(order.late) && reader.U32(order.bearerMode) &&
          reader.U32(order.mediaMode) && reader.U32(order.process) && reader.U32(order.line) &&
          reader.U32(order.requestId) && reader.U8(reply) && reader.U32(order.value) &&
          reader.Bytes(order.data)) ||
        reply > uint8_t(ReplyMode::None))
        return false;
    order.reply = ReplyMode(reply);
    return true;
}

void WriteCallOutcome(WireWriter& writer, const CallOutcome& outcome)
{
    writer.U32(outcome.call)
        .U32(outcome.consultation)
        .U32(outcome.value)
        .Text(outcome.text)
        .Text(outcome.manufacturer)
        .Text(outcome.model)
        .U32(outcome.count)
        .U32(outcome.size)
        .Bytes(outcome.data);
}

bool ReadCallOutcome(WireReader& reader, CallOutcome& outcome)
{
    return reader.U32(outcome.call) && reader.U32(outcome.consultation) && reader.U32(outcome.value) &&
           reader.Text(outcome.text) && reader.Text(outcome.manufacturer) && reader.Text(outcome.model) &&
           reader.U32(outcome.count) && reader.U32(outcome.size) && reader.Bytes(outcome.data);
}

void WriteLineEvent(WireWriter& writer, const LineEvent& event)
{
    writer.U32(event.message)
        .U32(event.call)
        .U32(event.param1)
        .U32(event.param2)
        .U32(event.param3)
        .Flag(event.incoming)
        .Flag(event.requested);
}

bool ReadLineEvent(WireReader& reader, LineEvent& event)
{
    return reader.U32(event.message) && reader.U32(event.call) && reader.U32(event.param1) &&
           reader.U32(event.param2) && reader.U32(event.param3) && reader.Flag(event.incoming) &&
           reader.Flag(event.requested);
}

std::vector<uint8_t> LineEventPush(DWORD line, const LineEvent& event)
{
    WireWriter writer = ServiceMessage(TelephonyPush::Event);
    // The line goes ahead of the event because LineEvent's own fields name a call but not the
    // line. The receiver must read this number before handing the rest to ReadLineEvent.
    writer.U32(line);
    WriteLineEvent(writer, event);
    return writer.Take();
}

} // namespace platform::wire
