// The device service's \pim.vol: one volume for every process of the device
// and for tools. A process's watches are its own: it numbers them, their
// changes are pushed to it, and they end when it leaves. A tool that never
// said hello has nowhere to be pushed to and cannot watch
// (ERROR_NOT_SUPPORTED).
#pragma once

#include "platform/device/local/LocalPim.h"
#include "platform/device/service/ProcessWatches.h"
#include "platform/device/service/ServerService.h"
#include "platform/device/wire/ServiceCalls.h"

#include <filesystem>
#include <functional>

namespace platform {

class PimServer : public ServerService {
public:
    // Queues a push to a linked process; false once it has left.
    using PushFunction = std::function<bool(DWORD processId, std::vector<uint8_t> push)>;

    PimServer(const std::filesystem::path& volume, PushFunction push);

    std::vector<uint8_t> Answer(DWORD caller, wire::WireReader& request) override;
    void ProcessLeft(DWORD processId) override;
    // Opens a volume that is there; whether it was found damaged or held.
    PimRecovery OpenVolume() { return volume_.Open(); }

private:
    DWORD Watch(DWORD caller, DWORD watch, CEOID database);
    DWORD Unwatch(DWORD caller, DWORD watch);

    LocalPim volume_;
    const PushFunction push_;
    ProcessWatches watches_;
    wire::CallTable calls_;
};

} // namespace platform
