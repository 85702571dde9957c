// The device service's phone network: one network for every process of the
// device and for tools. A process's lines are its own: it names them, their
// events are pushed to it, and they close when it leaves. A tool that never
// said hello has nowhere to be pushed to and cannot open a line
// (ERROR_NOT_SUPPORTED). An order is recorded with the process that gave it.
// A soft reset drops the calls.
#pragma once

#include "platform/device/local/LocalTelephony.h"
#include "platform/device/service/ServerService.h"
#include "platform/device/wire/ServiceCalls.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

class TelephonyServer : public ServerService {
public:
    // Queues a push to a linked process; false once it has left.
    using PushFunction = std::function<bool(DWORD processId, std::vector<uint8_t> push)>;

    // registry, when there is one, gets the loudspeaker's state.
    TelephonyServer(std::shared_ptr<Clock> clock, PushFunction push, RegistryService* registry = nullptr);

    std::vector<uint8_t> Answer(DWORD caller, wire::WireReader& request) override;
    void ProcessLeft(DWORD processId) override;
    void DeviceReset() override;

private:
    DWORD OpenLine(DWORD caller, DWORD line, DWORD deviceId);
    DWORD CloseLine(DWORD caller, DWORD line);
    DWORD OpenPhone(DWORD caller, DWORD phone, DWORD deviceId);
    DWORD ClosePhone(DWORD caller, DWORD phone);
    DWORD Act(DWORD caller, const CallOrder& order, CallOutcome& outcome);

    LocalTelephony network_;
    const PushFunction push_;
    std::mutex mutex_;
    // The network's line for each process's line, and its phone for each
    // process's phone.
    std::map<std::pair<DWORD, DWORD>, DWORD> lines_;
    std::map<std::pair<DWORD, DWORD>, DWORD> phones_;
    wire::CallTable calls_;
};

} // namespace platform
