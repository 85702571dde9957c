// The device service's clock: it changes the device clock at a process's or
// a tool's request, pushes the new state to every linked process and answers
// once each has taken it (or has left, or the ack limit has passed, for a
// process that stopped reading). A process that let the limit pass is taken
// for hung: later changes are pushed to it but wait for it no more until it
// acknowledges one, so that one stuck process costs the device one limit, not
// one a change.
#pragma once

#include "platform/device/service/ServerService.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/WireWriter.h"
#include "platform/kernel/time.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace platform {

class DeviceServer;

class ClockServer : public ServerService {
public:
    static constexpr std::chrono::milliseconds kAckLimit{5000};

    explicit ClockServer(DeviceServer& server, std::chrono::milliseconds ackLimit = kAckLimit);

    // What a process needs to start its clock: the device clock's state.
    void WriteState(wire::WireWriter& writer) const;

    std::vector<uint8_t> Answer(DWORD caller, wire::WireReader& request) override;
    void Note(DWORD caller, wire::WireReader& note) override;
    void ProcessLeft(DWORD processId) override;

private:
    // ERROR_NOT_SUPPORTED for a real clock.
    DWORD Advance(uint64_t milliseconds);
    DWORD SetSystemTime(uint64_t fileTime);
    DWORD SetTimeZone(const TIME_ZONE_INFORMATION& zone);
    // Pushes the clock's state and waits for the processes linked now.
    void Spread();

    DeviceServer& server_;
    const std::chrono::milliseconds ackLimit_;
    wire::CallTable calls_;
    // One change spreads at a time, so that processes take them in order.
    std::mutex spreadMutex_;
    std::mutex acksMutex_;
    std::condition_variable acked_;
    uint64_t sequence_ = 0;
    // The last sequence number each waited-for process acknowledged.
    std::map<DWORD, uint64_t> pending_;
    // Processes that let a change pass unacknowledged and have not answered
    // since.
    std::set<DWORD> hung_;
};

} // namespace platform
