// A process of a device server that runs inside the test: it links up over
// socket pairs whose server ends the server serves on threads of the test, so
// a test drives the service's hello, push and leave paths without a device
// service of its own, and knows that the process has left once the peer is
// gone.
#pragma once

#include "platform/device/ProcessIntro.h"
#include "platform/device/service/DeviceServer.h"
#include "platform/device/wire/FrameSocket.h"

#include <optional>
#include <span>
#include <thread>
#include <vector>

class ServedPeer {
public:
    // Says hello; status() tells whether the server took it.
    ServedPeer(platform::DeviceServer& server, const platform::ProcessIntro& intro);
    // Closes its connections and waits until the server has served their
    // ends: the process has left the device.
    ~ServedPeer();
    ServedPeer(const ServedPeer&) = delete;
    ServedPeer& operator=(const ServedPeer&) = delete;

    DWORD status() const { return status_; }
    DWORD id() const { return id_; }

    // Opens the connection that carries its pushes and notes.
    bool AttachPushes();
    // The next push; nothing when none came within kWaitLimit.
    std::optional<std::vector<uint8_t>> NextPush();
    bool Note(std::span<const uint8_t> note);

    // A process that says hello and leaves at once, served on the calling
    // thread: the answer's status and the id it was given.
    static std::pair<DWORD, DWORD> HelloAndLeave(platform::DeviceServer& server,
                                                 const platform::ProcessIntro& intro);

private:
    platform::DeviceServer& server_;
    DWORD status_ = RPC_S_SERVER_UNAVAILABLE;
    DWORD id_ = 0;
    platform::wire::FrameSocket requests_;
    platform::wire::FrameSocket pushes_;
    std::vector<std::thread> served_;
};
