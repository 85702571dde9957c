// A process's (or a tool's) side of the device's input service: each call is
// one request to the device service. When the service cannot be reached, or
// answers with something unreadable, a call with a status gives
// RPC_S_SERVER_UNAVAILABLE; the others answer as if nothing happened (no
// window took the stylus, no key is down, no cursor, nothing full-screen),
// except that the device reads as on, as it was when it was last seen.
#pragma once

#include "platform/device/InputService.h"
#include "platform/device/wire/RequestChannel.h"

#include <memory>

namespace platform {

class RemoteInput final : public InputService {
public:
    explicit RemoteInput(std::shared_ptr<wire::RequestChannel> channel) : channel_(std::move(channel)) {}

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
    const std::shared_ptr<wire::RequestChannel> channel_;
};

} // namespace platform
