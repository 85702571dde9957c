// One connection whose requests a thread of its own answers, as the device
// service answers a process's connection: each request must be for service,
// and answer gets it after the service's byte. The thread ends once the
// channel closes, when every holder of channel() has let it go; the
// destructor waits for that, so whatever holds the channel goes first.
#pragma once

#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/SocketChannel.h"
#include "platform/device/wire/WireReader.h"

#include <functional>
#include <memory>
#include <thread>
#include <vector>

class ServedChannel {
public:
    using Answer = std::function<std::vector<uint8_t>(platform::wire::WireReader& request)>;

    ServedChannel(platform::wire::DeviceServiceId service, Answer answer);
    ~ServedChannel();
    ServedChannel(const ServedChannel&) = delete;
    ServedChannel& operator=(const ServedChannel&) = delete;

    const std::shared_ptr<platform::wire::SocketChannel>& channel() const { return channel_; }

private:
    std::shared_ptr<platform::wire::SocketChannel> channel_;
    std::thread server_;
};
