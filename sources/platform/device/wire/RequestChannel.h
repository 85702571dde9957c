// Where a process's remote services send their requests: the device link in
// a running device, one socket in wire tests. An empty answer means the
// service could not be reached.
#pragma once

#include "platform/device/wire/FrameSocket.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace platform::wire {

class RequestChannel {
public:
    virtual ~RequestChannel() = default;
    virtual std::optional<std::vector<uint8_t>> Request(std::span<const uint8_t> request) = 0;
};

// One connection, one request at a time.
class SocketChannel : public RequestChannel {
public:
    explicit SocketChannel(FrameSocket connection) : connection_(std::move(connection)) {}

    std::optional<std::vector<uint8_t>> Request(std::span<const uint8_t> request) override
    {
        std::lock_guard guard(mutex_);
        if (!connection_.Send(request))
            return std::nullopt;
        return connection_.Receive();
    }

private:
    std::mutex mutex_;
    FrameSocket connection_;
};

} // namespace platform::wire
