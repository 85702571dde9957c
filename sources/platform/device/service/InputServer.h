// The device service's input service: the device's hardware as its user
// meets it, over the device's windows (LocalInput). The stylus and the keys
// reach the windows of every process, with the device's key states and hot
// keys; the cursor that any process sets is the one the device draws over
// its screen; turning the device swaps the screen's width and height. Each
// change of the device's power is pushed to every process, whose power
// manager hands it to its notification queues.
// The device's window (simdevice) calls the service directly, processes and
// devicectl through requests.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/DeviceScreen.h"
#include "platform/device/local/LocalInput.h"
#include "platform/device/service/ServerService.h"
#include "platform/device/wire/ServiceCalls.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace platform {

class WindowServer;

class InputServer : public ServerService {
public:
    // pushAll queues a push for every process linked now.
    using PushAll = std::function<void(const std::vector<uint8_t>& push)>;
    InputServer(WindowServer& windows, std::shared_ptr<Clock> clock, const std::filesystem::path& screenFile,
                PushAll pushAll = {});

    LocalInput& input() { return input_; }

    std::vector<uint8_t> Answer(DWORD caller, wire::WireReader& request) override;

private:
    DeviceScreen screen_;
    LocalInput input_;
    wire::CallTable calls_;
};

} // namespace platform
