// A request channel over one connection of its own, as a tool or a wire test
// has it. Requests take turns: their answers come back on the one connection
// in the order they went.
#pragma once

#include "platform/device/wire/FrameSocket.h"
#include "platform/device/wire/RequestChannel.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace platform::wire {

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
