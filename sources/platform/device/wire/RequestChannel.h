// Where a process's remote services send their requests: the device link in
// a running device, one socket in wire tests. An empty answer means the
// service could not be reached.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::wire {

class RequestChannel {
public:
    virtual ~RequestChannel() = default;
    virtual std::optional<std::vector<uint8_t>> Request(std::span<const uint8_t> request) = 0;
};

} // namespace platform::wire
