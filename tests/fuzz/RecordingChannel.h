// The channel a seed's calls go through: each request is written into the
// seed's script for the linked process's request connection and answered by
// the device the seed is made on, so that a call's results (a new window's
// handle) can be the arguments of the next.
#pragma once

#include "FuzzedDevice.h"

#include "platform/device/wire/RequestChannel.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class RecordingChannel : public platform::wire::RequestChannel {
public:
    explicit RecordingChannel(FuzzedDevice& device) : device_(device) {}

    std::optional<std::vector<uint8_t>> Request(std::span<const uint8_t> request) override;

    const std::vector<uint8_t>& script() const { return script_; }
    const std::vector<uint8_t>& lastRequest() const { return lastRequest_; }

private:
    FuzzedDevice& device_;
    std::vector<uint8_t> script_;
    std::vector<uint8_t> lastRequest_;
};
