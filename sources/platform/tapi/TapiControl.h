// For tests and tools: what the process's line applications did that the
// network does not see, and a way to know that they have heard everything.
#pragma once

#include "platform/base/types.h"

#include <chrono>
#include <string>
#include <vector>

namespace platform::control {

struct LineAppPriority {
    std::u16string appName;
    DWORD mediaMode = 0;
    DWORD requestMode = 0;
    DWORD priority = 0;
};

// The lineSetAppPriority calls of this process that succeeded, in order.
std::vector<LineAppPriority> LineAppPriorities();

// Blocks (in real time) until every line application of this process has
// been called back with every message its lines were given so far; false if
// that did not happen within limit, which means a callback is stuck.
bool WaitForLineCallbacks(std::chrono::milliseconds limit = std::chrono::seconds(10));

} // namespace platform::control
