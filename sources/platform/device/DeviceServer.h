// The device service: one process per device root that keeps the state all
// processes of the device share and answers their requests on a Unix socket
// in the device's state folder. Each connection is served by a thread of its
// own; a connection that sends something unreadable gets an error answer or
// is dropped, and never brings the service down. So far it serves the
// registry and the request to stop. Connections are served on detached
// threads that use the server, so the server lives until the process ends.
#pragma once

#include "platform/device/RegistryService.h"
#include "platform/device/wire/FrameSocket.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

namespace platform {

class DeviceServer {
public:
    explicit DeviceServer(const std::filesystem::path& root);
    ~DeviceServer();

    static std::filesystem::path SocketPath(const std::filesystem::path& root);

    bool Listen();
    // Accepts and serves connections until a stop request or a failure of the
    // listening socket.
    void Run();

    // Answers one request frame: its first byte names the service.
    std::vector<uint8_t> Answer(std::span<const uint8_t> request);

private:
    void Serve(wire::FrameSocket connection);

    std::filesystem::path root_;
    std::unique_ptr<RegistryService> registry_;
    std::optional<wire::FrameListener> listener_;
    std::atomic<bool> stopping_ = false;
};

} // namespace platform
