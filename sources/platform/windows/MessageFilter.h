// What GetMessageW and PeekMessageW ask for: a window (0 for any) and a range
// of message numbers. A range of 0, 0 takes every message; a range whose first
// number is above its last takes the messages outside it, as the platform
// does.
#pragma once

#include "platform/base/types.h"

namespace platform {

struct MessageFilter {
    HWND window = 0;
    UINT first = 0;
    UINT last = 0;

    bool Takes(UINT message) const
    {
        if (first == 0 && last == 0)
            return true;
        if (first > last)
            return message >= first || message <= last;
        return message >= first && message <= last;
    }
    bool Takes(HWND target, UINT message) const
    {
        return (window == 0 || target == window) && Takes(message);
    }
};

} // namespace platform
