// This process's window side on a linked device: the device's table reached
// through the link, with the copies of this process's own windows and of the
// desktop and active windows it answers from, and this process's windows
// with a route to the other processes'.
// LinkWindows sets the link's push handler for windows, so it comes before
// the link starts.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/DeviceLink.h"
#include "platform/device/remote/ForegroundCopy.h"
#include "platform/device/remote/OwnWindows.h"
#include "platform/windows/ProcessWindows.h"
#include "platform/windows/WindowTable.h"

#include <memory>

namespace platform {

struct LinkedWindows {
    std::shared_ptr<WindowTable> table;
    std::shared_ptr<OwnWindows> own;
    std::shared_ptr<ForegroundCopy> foreground;
    std::shared_ptr<ProcessWindows> local;
};

LinkedWindows LinkWindows(const std::shared_ptr<DeviceLink>& link, std::shared_ptr<Clock> clock);

} // namespace platform
