// The calls on the device itself, which tools make.
#pragma once

#include "platform/device/wire/ServiceCalls.h"

#include <cstdint>

namespace platform::wire {

enum class ControlCall : uint8_t {
    // The calls (control_calls).
    Stop = 1,
    SoftReset,
};

namespace control_calls {
// Answers, then ends the device service.
using Stop = StatusCall<ControlCall::Stop, Status()>;
// Answers, then resets the device as a phone's soft reset does: every process
// ends and the device boots again, with its registry, object store and files
// as they were.
using SoftReset = StatusCall<ControlCall::SoftReset, Status()>;
} // namespace control_calls

} // namespace platform::wire
