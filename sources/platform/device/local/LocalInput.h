// The device's input and display inside one process: the key states, the
// cursor, the power, the input panel and the full-screen states, and where the stylus and the
// keys go (InputRouting). A device served inside a process keeps one over its
// own windows; the device service keeps one over the device's. How a message
// reaches its window and who hears of a power change are the keeper's:
// post(message) is false when the window's thread did not take it, and
// powerChanged(on) runs with the power held, so that changes are told in the
// order they were made.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/DeviceScreen.h"
#include "platform/device/InputService.h"
#include "platform/device/local/DisplayState.h"
#include "platform/windows/HotKeyService.h"
#include "platform/windows/KeyboardState.h"
#include "platform/windows/WindowTable.h"
#include "platform/windows/message.h"

#include <functional>
#include <memory>
#include <mutex>

namespace platform {

class LocalInput final : public InputService {
public:
    using PostFunction = std::function<bool(const MSG& message)>;
    using PowerFunction = std::function<void(bool on)>;

    LocalInput(const WindowTable& windows, HotKeyService& hotKeys, std::shared_ptr<Clock> clock,
               DeviceScreen& screen, PostFunction post, PowerFunction powerChanged);

    HWND Stylus(control::StylusAction action, POINT screenPoint) override;
    DWORD Key(BYTE virtualKey, control::KeyAction action, BYTE scanCode) override;
    DWORD HardwareKey(BYTE virtualKey, control::KeyAction action) override;
    DWORD SetHardwareKeyboard(bool enabled) override;
    bool HardwareKeyboardEnabled() const override;
    bool IsKeyDown(BYTE virtualKey) const override;
    DWORD SetCursor(CursorShape shape, CursorShape& previous) override;
    CursorShape Cursor() const override;
    DWORD Rotate(ScreenSize& turned) override;
    bool PressPowerKey() override;
    bool PowerOn() const override;
    DWORD SetFullScreen(HWND window, DWORD flags) override;
    FullScreenState FullScreen(HWND window) const override;
    ScreenOverlays Overlays() const override;
    DWORD SetInputPanel(bool up) override;
    bool InputPanelUp() const override;
    HWND Type(WCHAR character) override;

private:
    bool Post(MSG message);
    // To every top-level window.
    void Broadcast(UINT message, WPARAM wParam);
    // With switching_ held.
    void SwitchHeld(bool on);

    const WindowTable& windows_;
    HotKeyService& hotKeys_;
    const std::shared_ptr<Clock> clock_;
    DeviceScreen& screen_;
    const PostFunction post_;
    const PowerFunction powerChanged_;
    KeyboardState keys_;
    DeviceCursor cursor_;
    DisplayState display_;
    // One turn at a time, so that two turns end where they started.
    std::mutex rotating_;
    // One switch at a time, so that the changes are told in the order they
    // were made.
    std::mutex switching_;
};

} // namespace platform
