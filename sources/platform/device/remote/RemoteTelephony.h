// A process's (or a tool's) side of the device's phone network: each call is
// one request to the device service. A channel that fails answers
// RPC_S_SERVER_UNAVAILABLE. Sinks run on the thread that hands the pushes to
// PushHandler's handler, the link's thread.
#pragma once

#include "platform/device/TelephonyService.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/WireReader.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class RemoteTelephony : public TelephonyService {
public:
    explicit RemoteTelephony(std::shared_ptr<wire::RequestChannel> channel) : channel_(std::move(channel)) {}

    DWORD Devices(std::vector<LineDeviceInfo>& devices) override;
    DWORD OpenLine(DWORD line, DWORD deviceId, LineEventSink sink) override;
    DWORD CloseLine(DWORD line) override;
    DWORD OpenPhone(DWORD phone, DWORD deviceId, LineEventSink sink) override;
    DWORD ClosePhone(DWORD phone) override;
    DWORD State(NetworkState& state) override;
    DWORD Act(const CallOrder& order, CallOutcome& outcome) override;
    DWORD Requests(std::vector<CallOrder>& requests) override;

    // Takes the network's pushes, the reader standing after the service's
    // byte. It shares the lines with this object, so it may outlive it; a
    // push that cannot be read, or for a line that has closed, is dropped.
    std::function<void(wire::WireReader& push)> PushHandler() const;

private:
    // Lines and phones share the sinks: the process's handles never meet.
    struct Lines {
        std::mutex mutex;
        std::map<DWORD, LineEventSink> sinks;
    };

    const std::shared_ptr<wire::RequestChannel> channel_;
    const std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
};

} // namespace platform
