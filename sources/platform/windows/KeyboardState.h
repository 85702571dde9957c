// The device's keyboard state: which keys are down, by virtual key, and
// whether the hardware keyboard is enabled. Key events from the device
// control and from keybd_event set it; GetAsyncKeyState reads it.
#pragma once

#include "platform/base/types.h"

#include <array>
#include <atomic>

namespace platform {

class KeyboardState {
public:
    // Gives whether the key was down before.
    bool SetKey(BYTE virtualKey, bool down) { return keys_[virtualKey].exchange(down); }
    bool IsDown(BYTE virtualKey) const { return keys_[virtualKey]; }

    bool hardwareKeyboardEnabled() const { return hardwareKeyboard_; }
    void SetHardwareKeyboardEnabled(bool enabled) { hardwareKeyboard_ = enabled; }

private:
    std::array<std::atomic<bool>, 256> keys_{};
    std::atomic<bool> hardwareKeyboard_ = true;
};

} // namespace platform
