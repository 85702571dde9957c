// The device clock over the link. The service owns the clock; a process's
// clock follows it: a change asked for by any process (or a tool) is made by
// the service and pushed to every process, and the call that asked returns
// once every process has taken it, so a test that advances a virtual clock
// knows that every process's timers and time-outs have seen the new time.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <functional>
#include <memory>

namespace platform::wire {

enum class ClockCall : uint8_t {
    // Answer: u32 error, the state.
    Get = 1,
    // u64 milliseconds of a virtual clock.
    Advance,
    // u64 UTC in 100-ns units since 1601.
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

// The process's side: sends the changes to the service. The clock's Follow
// pushes are taken by FollowPush, with sendAck sending the note back.
class RemoteClock : public ClockDriver {
public:
    explicit RemoteClock(std::weak_ptr<RequestChannel> channel) : channel_(std::move(channel)) {}

    void Advance(uint64_t milliseconds) override;
    void SetSystemTime(uint64_t fileTime) override;
    void SetTimeZone(const TIME_ZONE_INFORMATION& zone) override;

    // Reads a Follow push (after the service byte), applies it to clock and
    // acknowledges it.
    static void FollowPush(Clock& clock, WireReader& push,
                           const std::function<void(std::span<const uint8_t>)>& sendAck);

private:
    void Send(const WireWriter& request);

    const std::weak_ptr<RequestChannel> channel_;
};

} // namespace platform::wire
