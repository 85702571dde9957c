// The device service's message stores: one set of stores for every process
// of the device and for tools. A process's advises are its own: it numbers
// them, their notices are pushed to it, and they end when it leaves. A tool
// that never said hello has nowhere to be pushed to and cannot advise
// (ERROR_NOT_SUPPORTED), nor serve as the SMS transport, whose incoming SMS
// are pushed to it and whose service ends when it leaves.
#pragma once

#include "platform/device/local/LocalMessaging.h"
#include "platform/device/service/ServerService.h"
#include "platform/device/wire/ServiceCalls.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

class MessagingServer : public ServerService {
public:
    // Queues a push to a linked process; false once it has left.
    using PushFunction = std::function<bool(DWORD processId, std::vector<uint8_t> push)>;

    MessagingServer(RegistryService& registry, std::shared_ptr<Clock> clock, PushFunction push);

    std::vector<uint8_t> Answer(DWORD caller, wire::WireReader& request) override;
    void ProcessLeft(DWORD processId) override;

private:
    DWORD Advise(DWORD caller, DWORD sink, const EntryBytes& store, DWORD mask);
    DWORD Unadvise(DWORD caller, DWORD sink);
    DWORD ServeIncomingSms(DWORD caller);
    DWORD StopIncomingSms(DWORD caller);

    LocalMessaging stores_;
    const PushFunction push_;
    std::mutex mutex_;
    // The stores' sink number for each process's sink.
    std::map<std::pair<DWORD, DWORD>, DWORD> sinks_;
    DWORD nextSink_ = 1;
    // The process that serves as the SMS transport; 0 for none.
    DWORD transport_ = 0;
    wire::CallTable calls_;
};

} // namespace platform
