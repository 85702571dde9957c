// A process's side of the device clock: it sends the changes to the device
// service. Their answers only say that every process has the change; a
// service that has gone leaves the clock where it was, which is all a caller
// could learn. The clock's Follow pushes are taken by FollowPush, with
// sendAck sending the note back.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/WireReader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace platform {

class RemoteClock : public ClockDriver {
public:
    explicit RemoteClock(std::weak_ptr<wire::RequestChannel> channel) : channel_(std::move(channel)) {}

    void Advance(uint64_t milliseconds) override;
    void SetSystemTime(uint64_t fileTime) override;
    void SetTimeZone(const TIME_ZONE_INFORMATION& zone) override;

    // Reads a Follow push (after the service byte), applies it to clock and
    // acknowledges it.
    static void FollowPush(Clock& clock, wire::WireReader& push,
                           const std::function<void(std::span<const uint8_t>)>& sendAck);

private:
    const std::weak_ptr<wire::RequestChannel> channel_;
};

} // namespace platform
