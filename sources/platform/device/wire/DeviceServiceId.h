// The first byte of every request to the device service: which of its
// services answers it.
#pragma once

#include <cstdint>

namespace platform::wire {

enum class DeviceServiceId : uint8_t {
    Registry = 1,
};

} // namespace platform::wire
