// The device service's input service: the device's hardware as its user
// meets it. The stylus and the keys reach the windows of every process as the
// platform delivers them (see InputRouting), with the device's key states and
// hot keys; the cursor that any process sets is the one the device draws over
// its screen; turning the device swaps the screen's width and height and
// tells every top-level window with WM_SETTINGCHANGE (SETTINGCHANGE_RESET).
// It keeps the device's power (VK_OFF switches it off, the power key on and
// off; each change is pushed to every process, whose power manager hands it
// to its notification queues) and the windows' full-screen states, and says
// what the device draws over its screen.
// The device's window (simdevice) calls it directly, processes and devicectl
// through requests.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/DeviceControl.h"
#include "platform/device/DeviceScreen.h"
#include "platform/device/DisplayState.h"
#include "platform/device/ServerService.h"
#include "platform/device/wire/InputWire.h"
#include "platform/windows/DeviceCursor.h"
#include "platform/windows/KeyboardState.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

class WindowServer;

class InputServer : public ServerService {
public:
    // pushAll queues a push for every process linked now.
    using PushAll = std::function<void(const std::vector<uint8_t>& push)>;
    InputServer(WindowServer& windows, std::shared_ptr<Clock> clock, const std::filesystem::path& screenFile,
                PushAll pushAll = {});

    // The window posted to; 0 when no window took the stylus.
    HWND Stylus(control::StylusAction action, POINT screenPoint);
    void Key(BYTE virtualKey, control::KeyAction action, BYTE scanCode = 0);
    bool IsKeyDown(BYTE virtualKey) const { return keys_.IsDown(virtualKey); }
    DeviceCursor& cursor() { return cursor_; }
    // The screen's new size; nothing when the new screen cannot be made.
    std::optional<ScreenSize> Rotate();
    // Gives whether the device is on afterwards.
    bool PressPowerKey();
    void SwitchPower(bool on);
    DisplayState& display() { return display_; }
    wire::ScreenOverlays Overlays() const;

    std::vector<uint8_t> Answer(DWORD caller, wire::WireReader& request) override;

private:
    // With switching_ held.
    void SwitchHeld(bool on);

    WindowServer& windows_;
    const std::shared_ptr<Clock> clock_;
    KeyboardState keys_;
    DeviceCursor cursor_;
    // One turn at a time, so that two turns end where they started.
    std::mutex rotating_;
    DeviceScreen screen_;
    const PushAll pushAll_;
    DisplayState display_;
    // One switch at a time, so that the pushes go out in the order of the
    // changes.
    std::mutex switching_;
};

} // namespace platform
