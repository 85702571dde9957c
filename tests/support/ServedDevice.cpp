/*
 * Claims a device root, boots a server on it and runs it on its own thread; a failed claim or
 * Listen leaves nothing serving.
 */
#include "support/ServedDevice.h"

#include "platform/device/service/DeviceBoot.h"

ServedDevice::ServedDevice(const std::filesystem::path& root)
    : claim_(platform::DeviceServer::ClaimRoot(root))
{
    if (!claim_)
        return;
    server_ = std::make_unique<platform::DeviceServer>(
        root, platform::DeviceServerOptions{.clock = platform::ClockMode::Virtual, .defaults = false});
    if (!server_->Listen())
        return;
    platform::BootDevice(*server_);
    serving_ = std::make_unique<BoundedThread>([server = server_.get()] { server->Run(); });
}

ServedDevice::~ServedDevice()
{
    if (server_)
        server_->Stop();
    // The thread uses a raw pointer to the server, so it must end first.
    serving_.reset();
    // The server waits for its connections as it goes.
    BoundedThread([this] { server_.reset(); }).Join();
}
