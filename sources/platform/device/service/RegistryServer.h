// The device service's registry: answers the registry requests of processes
// and tools from the registry it serves, and keeps the watches of linked
// processes, pushing each change to the process that watches. A request that
// cannot be read gets ERROR_INVALID_PARAMETER, never more. A tool that never
// said hello has nowhere to be pushed to and cannot watch
// (ERROR_NOT_SUPPORTED); a process that reuses one of its watch ids gets
// ERROR_ALREADY_EXISTS. A process's watches end when it leaves.
#pragma once

#include "platform/device/RegistryService.h"
#include "platform/device/service/ServerService.h"
#include "platform/device/wire/ServiceCalls.h"

#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace platform {

class RegistryServer : public ServerService {
public:
    // Queues a push to a linked process; false once it has left.
    using PushFunction = std::function<bool(DWORD processId, std::vector<uint8_t> push)>;

    RegistryServer(RegistryService& registry, PushFunction push);
    ~RegistryServer() override;

    std::vector<uint8_t> Answer(DWORD caller, wire::WireReader& request) override;
    void ProcessLeft(DWORD processId) override;

private:
    LONG Watch(DWORD caller, uint64_t watch, std::u16string_view keyPath, std::u16string_view valueName);
    LONG Unwatch(DWORD caller, uint64_t watch);

    RegistryService& registry_;
    const PushFunction push_;
    wire::CallTable calls_;
    std::mutex mutex_;
    // The registry's watch for each process's watch id.
    std::map<std::pair<DWORD, uint64_t>, uint64_t> watches_;
};

} // namespace platform
