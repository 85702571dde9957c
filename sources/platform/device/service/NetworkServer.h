// The device service's connections: one set for every process of the device
// and for tools. A process's Connection Manager requests are its own and are
// released when it leaves.
#pragma once

#include "platform/device/local/LocalNetwork.h"
#include "platform/device/service/ServerService.h"
#include "platform/device/wire/ServiceCalls.h"

#include <mutex>
#include <set>
#include <utility>

namespace platform {

class NetworkServer : public ServerService {
public:
    // The Bluetooth tray window goes into windows.
    explicit NetworkServer(WindowTable& windows);

    std::vector<uint8_t> Answer(DWORD caller, wire::WireReader& request) override;
    void ProcessLeft(DWORD processId) override;

private:
    DWORD Connect(DWORD caller, bool disabled, DWORD& connection, DWORD& status);
    DWORD Release(DWORD caller, DWORD connection, bool cache);

    LocalNetwork network_;
    std::mutex mutex_;
    // Each process's requests.
    std::set<std::pair<DWORD, DWORD>> requests_;
    wire::CallTable calls_;
};

} // namespace platform
