// The device service's SIM: one card for every process of the device and for
// tools, kept in the device's state folder. A process's watches are its own:
// it numbers them, their changes are pushed to it, and they end when it
// leaves. A tool that never said hello has nowhere to be pushed to and cannot
// watch (ERROR_NOT_SUPPORTED).
#pragma once

#include "platform/device/local/LocalSim.h"
#include "platform/device/service/ProcessWatches.h"
#include "platform/device/service/ServerService.h"
#include "platform/device/wire/ServiceCalls.h"

#include <filesystem>
#include <functional>

namespace platform {

class SimServer : public ServerService {
public:
    // Queues a push to a linked process; false once it has left.
    using PushFunction = std::function<bool(DWORD processId, std::vector<uint8_t> push)>;

    SimServer(const std::filesystem::path& file, PushFunction push);

    std::vector<uint8_t> Answer(DWORD caller, wire::WireReader& request) override;
    void ProcessLeft(DWORD processId) override;

    const LocalSim& card() const { return card_; }

private:
    DWORD Watch(DWORD caller, DWORD watch);
    DWORD Unwatch(DWORD caller, DWORD watch);

    LocalSim card_;
    const PushFunction push_;
    ProcessWatches watches_;
    wire::CallTable calls_;
};

} // namespace platform
