#include "platform/windows/keyboard.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/wire/InputWire.h"
#include "platform/windows/InputRouting.h"
#include "platform/windows/message.h"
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
    if (virtualKey < 0 || virtualKey > 0xFF)
        return 0;
    platform::Device& device = platform::Device::Current();
    bool down = false;
    if (device.link())
        platform::wire::RequestKeyState(*device.link(), BYTE(virtualKey), down);
    else
        down = device.keyboard().IsDown(BYTE(virtualKey));
    return down ? SHORT(0x8000) : SHORT(0);
}

void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, DWORD)
{
    platform::Device& device = platform::Device::Current();
    const bool up = (flags & KEYEVENTF_KEYUP) != 0;
    if (device.link()) {
        platform::wire::RequestKey(*device.link(), virtualKey,
                                   up ? platform::control::KeyAction::Up : platform::control::KeyAction::Down,
                                   scanCode);
        return;
    }
    if (virtualKey == VK_OFF) {
        if (!up && device.display().SetPower(false))
            device.power().BroadcastDevicePower(false);
        return;
    }
    if (const auto message = platform::RouteKey(device.keyboard(), device.hotKeys(), device.windows(),
                                                virtualKey, scanCode, up))
        PostMessageW(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL EnableHardwareKeyboard(BOOL enable)
{
    platform::Device::Current().keyboard().SetHardwareKeyboardEnabled(enable != FALSE);
    return TRUE;
}
