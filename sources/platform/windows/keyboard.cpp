/*
 * Passes hot keys on to the device's hot key service, and key states, key events and the keyboard
 * switch to its input service. The functions here check arguments and turn error codes into
 * results.
 */
#include "platform/windows/keyboard.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/InputService.h"
#include "platform/windows/HotKeyService.h"
#include "platform/windows/KeyboardState.h"
#include "platform/windows/window.h"

BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey)
{
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (virtualKey == 0 || virtualKey > 0xFE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The service may still refuse the key; its code becomes the last error.
    const DWORD error = platform::Device::Current().hotKeys().Register(
        {.window = window, .id = id, .modifiers = modifiers, .virtualKey = virtualKey});
    if (error != NO_ERROR) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL UnregisterHotKey(HWND window, int id)
{
    const DWORD error = platform::Device::Current().hotKeys().Unregister(window, id);
    if (error != NO_ERROR) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

SHORT GetAsyncKeyState(int virtualKey)
{
    // A value outside a byte would otherwise be cut to another key: 0x141 would ask about 0x41,
    // the A key.
    if (virtualKey < 0 || virtualKey > 0xFF)
        return 0;
    // 0x8000 is the sign bit of a SHORT, so a key that is down gives a negative number.
    return platform::Device::Current().input().IsKeyDown(BYTE(virtualKey)) ? SHORT(0x8000) : SHORT(0);
}

void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, DWORD)
{
    const auto action =
        (flags & KEYEVENTF_KEYUP) ? platform::control::KeyAction::Up : platform::control::KeyAction::Down;
    // Without KEYEVENTF_KEYUP the event counts as a key-down.
    platform::Device::Current().input().Key(virtualKey, action, scanCode);
}

BOOL EnableHardwareKeyboard(BOOL enable)
{
    return platform::Device::Current().input().SetHardwareKeyboard(enable != FALSE) == ERROR_SUCCESS;
}
