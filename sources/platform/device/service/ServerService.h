// One of the services the device service answers with: it gets the requests
// and notes whose first byte names it (the reader stands after that byte) and
// hears of every process that leaves the device. Requests of one process come
// on several connections at once, so a service guards its own state. caller
// is the device process id of the connection, 0 for a tool that never said
// hello (devicectl).
#pragma once

#include "platform/base/types.h"
#include "platform/device/ProcessIntro.h"
#include "platform/device/wire/WireReader.h"

#include <cstdint>
#include <vector>

namespace platform {

class ServerService {
public:
    virtual ~ServerService() = default;

    // The answer's payload; a request it cannot read gets an error answer.
    virtual std::vector<uint8_t> Answer(DWORD caller, wire::WireReader& request) = 0;
    virtual void Note(DWORD caller, wire::WireReader& note) {}
    // Once the process has said hello, before its first request is answered.
    virtual void ProcessJoined(DWORD processId, const ProcessIntro& intro) {}
    // After the process's last connection closed; its pushes go nowhere now.
    virtual void ProcessLeft(DWORD processId) {}
    // A soft reset has ended every process and the device is about to boot
    // again: what the service keeps beyond its processes that a phone's
    // reset loses goes now.
    virtual void DeviceReset() {}
};

} // namespace platform
