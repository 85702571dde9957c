// A device context: where drawing goes. Only the screen's is simulated yet;
// the window it belongs to is kept so that window contexts can follow.
#pragma once

#include "platform/kernel/HandleTable.h"

namespace platform {

class DeviceContext : public KernelObject {
public:
    explicit DeviceContext(HWND window) : window_(window) {}

    // 0 for the whole screen.
    HWND window() const { return window_; }

private:
    const HWND window_;
};

} // namespace platform
