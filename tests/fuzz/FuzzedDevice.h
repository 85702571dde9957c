// A device service fed by a fuzzer: a DeviceServer with a virtual clock over
// an emptied root, served inside the process over socket pairs (on the
// threads of a WorkerPool), with one process linked as the device starts.
// Frames go one at a time, each waits for its answer, and a connection that
// closes is waited for until the server has taken it in, so that an input
// plays the same way on every run. Every process that links up gets a push
// connection read by a PushResponder; a wait the service bounds only in real
// time (AwaitState, up to a minute) is cut short. What must hold for any
// input is checked as it plays: a request is answered with at least a
// status, and the service still serves a newcomer afterwards (StillServes). A
// breach aborts with its reason, which a fuzzer reports as a crash of the
// input.
#pragma once

#include "FrameScript.h"
#include "HandleSpace.h"
#include "PushResponder.h"

#include "platform/device/service/DeviceServer.h"
#include "platform/device/wire/FrameSocket.h"

#include <array>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class FuzzedDevice {
public:
    // Empties root first.
    explicit FuzzedDevice(const std::filesystem::path& root);
    // Closes every connection and waits for every thread the device started.
    ~FuzzedDevice();
    FuzzedDevice(const FuzzedDevice&) = delete;
    FuzzedDevice& operator=(const FuzzedDevice&) = delete;

    const HandleSpace& handles() const { return handles_; }
    DWORD linkedProcess() const { return linkedProcess_; }

    void Play(std::span<const uint8_t> input);
    // Sends frame, with its canonical handles made actual, on connection; the
    // answer, unless the connection carries pushes (the frame is a note) or
    // the service closed it.
    std::optional<std::vector<uint8_t>> Deliver(size_t connection, std::vector<uint8_t> frame);
    // Closes the connection, and with a connection that said hello its
    // process's push connection, as a process that ends closes its own; once
    // the server has taken that in.
    void Close(size_t connection);
    // Whether a new tool's request is answered and a new process can link up.
    bool StillServes();

    // Reports a breach of what must hold for any input and aborts.
    [[noreturn]] static void Fail(std::string_view what);

private:
    enum class Role { Unopened, Tool, Process, Pushes, Closed };

    // Our end of a connection, and the server's Serve of the other.
    struct Served {
        platform::wire::FrameSocket socket;
        std::shared_future<void> serving;
    };

    struct Connection {
        Role role = Role::Unopened;
        // A tool's or a process's requests.
        Served requests;
        // What reads this connection once it carries pushes, or the push
        // connection of the process that said hello on it.
        std::unique_ptr<PushResponder> pushes;
    };

    Served Open();
    // The process's push connection, or nothing when the service refused it.
    std::unique_ptr<PushResponder> AttachPushes(DWORD processId);
    // A tool's connection becomes a process's after a Hello or an Attach.
    void FollowSession(Connection& connection, std::span<const uint8_t> frame,
                       std::span<const uint8_t> answer);

    HandleSpace handles_;
    std::unique_ptr<platform::DeviceServer> server_;
    std::array<Connection, kConnections> connections_;
    DWORD linkedProcess_ = 0;
};
