// The phone network over the link. A request is the call's number and its
// arguments; an answer is the status and, on success, the results. Line
// events are pushed to the process whose line they are for, named by the
// process's own line handle, which it chose before opening the line so that
// an event pushed before the answer finds its line.
#pragma once

#include "platform/device/TelephonyService.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::wire {

enum class TelephonyCall : uint8_t {
    // Answer: the line devices.
    Devices = 1,
    // u32 line, u32 device id. Processes only.
    OpenLine,
    // u32 line.
    CloseLine,
    // Answer: the network's calls and mute state.
    State,
    // The order. Answer: the outcome.
    Act,
    // Answer: the orders given so far.
    Requests,
};

enum class TelephonyPush : uint8_t {
    // u32 line, the event.
    Event = 1,
};

void WriteLineDevice(WireWriter& writer, const LineDeviceInfo& device);
bool ReadLineDevice(WireReader& reader, LineDeviceInfo& device);
void WriteNetworkCall(WireWriter& writer, const NetworkCall& call);
bool ReadNetworkCall(WireReader& reader, NetworkCall& call);
void WriteCallOrder(WireWriter& writer, const CallOrder& order);
bool ReadCallOrder(WireReader& reader, CallOrder& order);
void WriteLineEvent(WireWriter& writer, const LineEvent& event);
bool ReadLineEvent(WireReader& reader, LineEvent& event);
// A whole Event push, the service's byte first.
std::vector<uint8_t> LineEventPush(DWORD line, const LineEvent& event);

// A process's (or a tool's) side: the network reached over a channel. A
// channel that fails answers RPC_S_SERVER_UNAVAILABLE (see CallService).
// Sinks run on the thread that hands the pushes to PushHandler's handler,
// the link's thread.
class RemoteTelephony : public TelephonyService {
public:
    explicit RemoteTelephony(std::shared_ptr<RequestChannel> channel) : channel_(std::move(channel)) {}

    DWORD Devices(std::vector<LineDeviceInfo>& devices) override;
    DWORD OpenLine(DWORD line, DWORD deviceId, LineEventSink sink) override;
    DWORD CloseLine(DWORD line) override;
    DWORD State(NetworkState& state) override;
    DWORD Act(const CallOrder& order, CallOutcome& outcome) override;
    DWORD Requests(std::vector<CallOrder>& requests) override;

    // Takes the network's pushes, the reader standing after the service's
    // byte. It shares the lines with this object, so it may outlive it; a
    // push that cannot be read, or for a line that has closed, is dropped.
    std::function<void(WireReader& push)> PushHandler() const;

private:
    struct Lines {
        std::mutex mutex;
        std::map<DWORD, LineEventSink> sinks;
    };

    const std::shared_ptr<RequestChannel> channel_;
    const std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
};

} // namespace platform::wire
