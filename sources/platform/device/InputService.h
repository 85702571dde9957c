// The device's input and display as a device-wide service: the stylus and the
// keys as the device's hardware reports them (its keyboard may be disabled),
// the keys programs send, the state of a key, the cursor
// shown over the screen, turning the screen, the device's power, the
// windows' full-screen states, the input panel and the characters typed on
// it, and what the device draws over its screen.
// The in-process form (LocalInput) serves unit tests and is what the device
// service keeps; the remote form (RemoteInput) reaches the device
// service. Results written through a reference are written on success only.
#pragma once

#include "platform/base/types.h"
#include "platform/device/DeviceControl.h"
#include "platform/device/DeviceSettings.h"
#include "platform/windows/DeviceCursor.h"

namespace platform {

struct FullScreenState {
    // As SHFullScreen last recorded them; 0 for none.
    DWORD flags = 0;
    bool buttonHidden = false;
};

// What the device draws over the pixels its programs drew.
struct ScreenOverlays {
    bool powerOn = true;
    bool inputPanelButton = false;
    bool inputPanel = false;
};

class InputService {
public:
    virtual ~InputService() = default;

    // The window posted to; 0 when no window took the stylus.
    virtual HWND Stylus(control::StylusAction action, POINT screenPoint) = 0;
    // ERROR_SUCCESS once the key reached the device.
    virtual DWORD Key(BYTE virtualKey, control::KeyAction action, BYTE scanCode) = 0;
    // One of the device's own keys, as its keyboard reports it: while the
    // hardware keyboard is disabled it reaches no program, but for the
    // release of a key that went down before (no key stays down for ever).
    // ERROR_SUCCESS in either case: the key was pressed.
    virtual DWORD HardwareKey(BYTE virtualKey, control::KeyAction action) = 0;
    virtual DWORD SetHardwareKeyboard(bool enabled) = 0;
    virtual bool HardwareKeyboardEnabled() const = 0;
    virtual bool IsKeyDown(BYTE virtualKey) const = 0;
    virtual DWORD SetCursor(CursorShape shape, CursorShape& previous) = 0;
    virtual CursorShape Cursor() const = 0;
    // Swaps the screen's width and height and tells every top-level window
    // with WM_SETTINGCHANGE (SETTINGCHANGE_RESET), whose thread takes the turn
    // in as it dispatches it (windows/ScreenTurn.h); turned is the new size.
    // ERROR_NOT_ENOUGH_MEMORY when the turned screen cannot be made.
    virtual DWORD Rotate(ScreenSize& turned) = 0;
    // Gives whether the device is on afterwards.
    virtual bool PressPowerKey() = 0;
    virtual bool PowerOn() const = 0;
    // ERROR_INVALID_WINDOW_HANDLE for a window that is not one.
    virtual DWORD SetFullScreen(HWND window, DWORD flags) = 0;
    virtual FullScreenState FullScreen(HWND window) const = 0;
    virtual ScreenOverlays Overlays() const = 0;
    // Raises or lowers the input panel; each change is told to every
    // top-level window with WM_SETTINGCHANGE (SPI_SETSIPINFO).
    virtual DWORD SetInputPanel(bool up) = 0;
    virtual bool InputPanelUp() const = 0;
    // A character typed on the input panel, posted as WM_CHAR to the focus
    // (else the active window); gives that window, 0 when none took it.
    virtual HWND Type(WCHAR character) = 0;
};

} // namespace platform
