/*
 * Forwards stylus, key, cursor, power and screen calls to the device service, holding no input
 * state locally, so even the const queries cost a request. The calls differ mainly in what a
 * failed request gives back: Invoke supplies the fallback itself, while two queries use TryInvoke
 * to choose their own.
 */
#include "platform/device/remote/RemoteInput.h"

#include "platform/device/wire/InputWire.h"

namespace platform {

HWND RemoteInput::Stylus(control::StylusAction action, POINT screenPoint)
{
    return wire::Invoke<wire::input_calls::Stylus>(channel_.get(), action, screenPoint);
}

DWORD RemoteInput::Key(BYTE virtualKey, control::KeyAction action, BYTE scanCode)
{
    return wire::Invoke<wire::input_calls::Key>(channel_.get(), virtualKey, action, scanCode);
}

// Carries no scan code, unlike Key, and is a separate request to the service.
DWORD RemoteInput::HardwareKey(BYTE virtualKey, control::KeyAction action)
{
    return wire::Invoke<wire::input_calls::HardwareKey>(channel_.get(), virtualKey, action);
}

DWORD RemoteInput::SetHardwareKeyboard(bool enabled)
{
    return wire::Invoke<wire::input_calls::SetHardwareKeyboard>(channel_.get(), enabled);
}

// TryInvoke gives an empty optional on failure, so a real answer of false is kept and only a
// missing answer becomes true.
bool RemoteInput::HardwareKeyboardEnabled() const
{
    return wire::TryInvoke<wire::input_calls::HardwareKeyboard>(channel_.get()).value_or(true);
}

bool RemoteInput::IsKeyDown(BYTE virtualKey) const
{
    return wire::Invoke<wire::input_calls::KeyState>(channel_.get(), virtualKey);
}

// previous is filled from the answer; the return value is the request's status.
DWORD RemoteInput::SetCursor(CursorShape shape, CursorShape& previous)
{
    return wire::Invoke<wire::input_calls::SetCursor>(channel_.get(), shape, previous);
}

CursorShape RemoteInput::Cursor() const
{
    return wire::Invoke<wire::input_calls::Cursor>(channel_.get());
}

DWORD RemoteInput::Rotate(ScreenSize& turned)
{
    return wire::Invoke<wire::input_calls::Rotate>(channel_.get(), turned);
}

bool RemoteInput::PressPowerKey()
{
    return wire::Invoke<wire::input_calls::PowerKey>(channel_.get());
}

// With plain Invoke, as in IsKeyDown, a lost service would read as false, here a device switched
// off.
bool RemoteInput::PowerOn() const
{
    return wire::TryInvoke<wire::input_calls::Power>(channel_.get()).value_or(true);
}

DWORD RemoteInput::SetFullScreen(HWND window, DWORD flags)
{
    return wire::Invoke<wire::input_calls::SetFullScreen>(channel_.get(), window, flags);
}

FullScreenState RemoteInput::FullScreen(HWND window) const
{
    return wire::Invoke<wire::input_calls::FullScreen>(channel_.get(), window);
}

ScreenOverlays RemoteInput::Overlays() const
{
    return wire::Invoke<wire::input_calls::Overlays>(channel_.get());
}

DWORD RemoteInput::SetInputPanel(bool up)
{
    return wire::Invoke<wire::input_calls::SetInputPanel>(channel_.get(), up);
}

bool RemoteInput::InputPanelUp() const
{
    return wire::Invoke<wire::input_calls::InputPanel>(channel_.get());
}

HWND RemoteInput::Type(WCHAR character)
{
    return wire::Invoke<wire::input_calls::Type>(channel_.get(), character);
}

} // namespace platform
