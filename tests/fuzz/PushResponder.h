// The push connection of a process of a fuzzed device, read as a linked
// process's link reads it: it takes each clock change, answers each send to
// its windows (with 0) and each read of its memory (with zeros), so that no
// request waits on the process for the time the service gives a hung one. The
// fuzzer's own notes go out on the same connection.
#pragma once

#include "platform/device/wire/FrameSocket.h"

#include <cstdint>
#include <future>
#include <mutex>
#include <span>

class PushResponder {
public:
    // connection has been attached as the process's push connection; served
    // is the server's Serve of its other end.
    PushResponder(platform::wire::FrameSocket connection, std::shared_future<void> served);
    // Closes the connection and waits for its reader and for the server.
    ~PushResponder();
    PushResponder(const PushResponder&) = delete;
    PushResponder& operator=(const PushResponder&) = delete;

    void Note(std::span<const uint8_t> note);

private:
    void Read();
    void Respond(std::span<const uint8_t> push);

    platform::wire::FrameSocket connection_;
    std::shared_future<void> served_;
    std::mutex sending_;
    std::future<void> reader_;
};
