// The first byte of every request to the device service: which of its
// services answers it.
#pragma once

#include <cstdint>

namespace platform::wire {

enum class DeviceServiceId : uint8_t {
    Registry = 1,
    // The device itself: its second byte is a DeviceControlCall.
    Control = 2,
};

enum class DeviceControlCall : uint8_t {
    // Answers, then ends the device service.
    Stop = 1,
};

} // namespace platform::wire
