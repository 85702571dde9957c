// The device's power and what its screen shows over the windows: whether the
// device is switched on, whether the input panel is up, and each window's
// full-screen state as SHFullScreen recorded it. The device service keeps one for every process of the
// device; a device served inside a process keeps its own. Window handles are never reused, so a destroyed
// window's record is only never asked for again.
#pragma once

#include "platform/base/types.h"

#include <mutex>
#include <unordered_map>

namespace platform {

class DisplayState {
public:
    bool powerOn() const;
    // False when the power was that way already.
    bool SetPower(bool on);
    bool inputPanelUp() const;
    // False when the panel was that way already.
    bool SetInputPanel(bool up);

    void RecordFullScreen(HWND window, DWORD flags);
    DWORD FullScreenFlags(HWND window) const;
    bool InputPanelButtonHidden(HWND window) const;

private:
    struct FullScreen {
        DWORD flags = 0;
        bool buttonHidden = false;
    };

    mutable std::mutex mutex_;
    bool on_ = true;
    bool inputPanelUp_ = false;
    std::unordered_map<HWND, FullScreen> windows_;
};

} // namespace platform
