// The device service's notifications: the device's table, saved in its state
// folder, answered to every process and tool. The service watches the device
// clock for time notifications and starts their programs, and those of event
// notifications, through its process service, as started by no process.
#pragma once

#include "platform/device/local/LocalNotifications.h"
#include "platform/device/service/ServerService.h"
#include "platform/device/wire/ServiceCalls.h"

namespace platform {

class DeviceServer;

class NotificationServer : public ServerService {
public:
    // After the process service has been added to server.
    explicit NotificationServer(DeviceServer& server);

    std::vector<uint8_t> Answer(DWORD caller, wire::WireReader& request) override;

private:
    LocalNotifications table_;
    wire::CallTable calls_;
};

} // namespace platform
