/*
 * Sends clock changes to the device service and applies the states it pushes back; the setters
 * leave the local Clock alone.
 */
#include "platform/device/remote/RemoteClock.h"

#include "platform/device/wire/ClockWire.h"
#include "platform/device/wire/ServiceMessage.h"

namespace platform {

void RemoteClock::Advance(uint64_t milliseconds)
{
    // lock() keeps the channel alive until this statement ends.
    wire::Invoke<wire::clock_calls::Advance>(channel_.lock().get(), milliseconds);
}

void RemoteClock::SetSystemTime(uint64_t fileTime)
{
    wire::Invoke<wire::clock_calls::SetSystemTime>(channel_.lock().get(), fileTime);
}

void RemoteClock::SetTimeZone(const TIME_ZONE_INFORMATION& zone)
{
    wire::Invoke<wire::clock_calls::SetTimeZone>(channel_.lock().get(), zone);
}

void RemoteClock::FollowPush(Clock& clock, wire::WireReader& push,
                             const std::function<void(std::span<const uint8_t>)>& sendAck)
{
    uint8_t call = 0;
    uint64_t sequence = 0;
    ClockState state;
    if (!push.U8(call) || call != uint8_t(wire::ClockCall::Follow) || !push.U64(sequence) ||
        !wire::ReadClockState(push, state) || !push.AtEnd())
        return;
    // Applied before the note is sent, which tells the service that this process has the change;
    // sequence says which push it answers.
    clock.Follow(state);
    wire::WireWriter ack = wire::ServiceMessage(wire::ClockCall::Ack);
    ack.U64(sequence);
    sendAck(ack.data());
}

} // namespace platform
