// Whether the service closed a raw connection within the wait limit.
#pragma once

#include "support/BoundedWait.h"

#include "platform/device/wire/FrameSocket.h"

#include <chrono>
#include <poll.h>

inline bool Closed(platform::wire::FrameSocket& connection)
{
    pollfd wanted{.fd = connection.descriptor(), .events = POLLIN, .revents = 0};
    const int limit = int(std::chrono::milliseconds(kWaitLimit).count());
    return poll(&wanted, 1, limit) == 1 && !connection.Receive();
}
