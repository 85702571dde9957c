// The calls on the device itself, which tools make.
#pragma once

#include "platform/device/wire/ServiceCalls.h"

#include <cstdint>

namespace platform::wire {

enum class ControlCall : uint8_t {
    // The calls (control_calls).
    Stop = 1,
};

namespace control_calls {
// Answers, then ends the device service.
using Stop = StatusCall<ControlCall::Stop, Status()>;
} // namespace control_calls

} // namespace platform::wire
