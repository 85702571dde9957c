// A process's (or a tool's) side of the device's SIM: each call is one request
// to the device service. A channel that fails answers
// RPC_S_SERVER_UNAVAILABLE. Sinks run on the link's thread, which hands the
// pushes to PushHandler's handler.
#pragma once

#include "platform/device/SimService.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/WireReader.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

class RemoteSim : public SimService {
public:
    explicit RemoteSim(std::shared_ptr<wire::RequestChannel> channel) : channel_(std::move(channel)) {}

    DWORD PhoneBookStatus(DWORD& used, DWORD& total) override;
    DWORD ReadEntry(DWORD index, SimEntry& entry) override;
    DWORD WriteEntry(const SimEntry& entry) override;
    DWORD DeleteEntry(DWORD index) override;
    DWORD Card(std::vector<SimEntry>& entries, DWORD& size, bool& inserted) override;
    DWORD SetSize(DWORD size) override;
    DWORD SetInserted(bool inserted) override;
    DWORD Watch(DWORD watch, SimChangeSink sink) override;
    DWORD Unwatch(DWORD watch) override;

    // Takes the service's pushes, the reader standing after the service's
    // byte. It shares the sinks with this object, so it may outlive it; a
    // push that cannot be read, or for a watch no longer there, is dropped.
    std::function<void(wire::WireReader& push)> PushHandler() const;

private:
    struct Sinks {
        std::mutex mutex;
        std::map<DWORD, SimChangeSink> sinks;
    };

    const std::shared_ptr<wire::RequestChannel> channel_;
    const std::shared_ptr<Sinks> sinks_ = std::make_shared<Sinks>();
};

} // namespace platform
