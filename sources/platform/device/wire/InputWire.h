// The calls of the device service's input service, which processes and tools
// (devicectl) make alike: the stylus and the keys as the device's hardware
// reports them, the state of a key, the cursor shown over the screen, and
// turning the screen.
#pragma once

#include "platform/device/DeviceControl.h"
#include "platform/device/DeviceSettings.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/windows/DeviceCursor.h"

#include <cstdint>

namespace platform::wire {

enum class InputCall : uint8_t {
    // u8 StylusAction, u32 x, u32 y (two's complement). Answer: u32 the window
    // posted to, 0 for none.
    Stylus = 1,
    // u8 virtual key, u8 scan code, u8 up.
    Key = 2,
    // u8 virtual key. Answer: u8 down.
    KeyState = 3,
    // u8 CursorShape. Answer: u8 the shape before.
    SetCursor = 4,
    // Answer: u8 CursorShape.
    Cursor = 5,
    // Swaps the screen's width and height. Answer: u32 width, u32 height.
    Rotate = 6,
    // The device's power key. Answer: u8 on afterwards.
    PowerKey = 7,
    // Answer: u8 on.
    Power = 8,
    // u32 window, u32 flags: SHFullScreen. ERROR_INVALID_WINDOW_HANDLE for
    // a window that is not one.
    SetFullScreen = 9,
    // u32 window. Answer: u32 flags, u8 input-panel button hidden.
    FullScreen = 10,
    // What the device draws over its screen. Answer: u8 on, u8 input-panel
    // button shown.
    Overlays = 11,
};

// What the input service pushes to every process: InputPush, then its data.
enum class InputPush : uint8_t {
    // u8 on: the device was switched on or off.
    Power = 1,
};

struct FullScreenState {
    DWORD flags = 0;
    bool buttonHidden = false;
};

struct ScreenOverlays {
    bool powerOn = true;
    bool inputPanelButton = false;
};

// Each gives ERROR_SUCCESS, ERROR_INVALID_PARAMETER for a request the service
// refused, or RPC_S_SERVER_UNAVAILABLE; results are written on success only.
DWORD RequestStylus(RequestChannel& channel, control::StylusAction action, POINT screenPoint, HWND& target);
DWORD RequestKey(RequestChannel& channel, BYTE virtualKey, control::KeyAction action, BYTE scanCode = 0);
DWORD RequestKeyState(RequestChannel& channel, BYTE virtualKey, bool& down);
DWORD RequestSetCursor(RequestChannel& channel, CursorShape shape, CursorShape& previous);
DWORD RequestCursor(RequestChannel& channel, CursorShape& shape);
DWORD RequestRotate(RequestChannel& channel, ScreenSize& turned);
DWORD RequestPowerKey(RequestChannel& channel, bool& on);
DWORD RequestPower(RequestChannel& channel, bool& on);
DWORD RequestSetFullScreen(RequestChannel& channel, HWND window, DWORD flags);
DWORD RequestFullScreen(RequestChannel& channel, HWND window, FullScreenState& state);
DWORD RequestOverlays(RequestChannel& channel, ScreenOverlays& overlays);

} // namespace platform::wire
