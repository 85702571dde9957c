#include "platform/device/wire/RemoteInput.h"

#include "platform/device/wire/InputWire.h"

namespace platform::wire {

HWND RemoteInput::Stylus(control::StylusAction action, POINT screenPoint)
{
    return Invoke<input_calls::Stylus>(channel_.get(), action, screenPoint);
}

DWORD RemoteInput::Key(BYTE virtualKey, control::KeyAction action, BYTE scanCode)
{
    return Invoke<input_calls::Key>(channel_.get(), virtualKey, action, scanCode);
}

bool RemoteInput::IsKeyDown(BYTE virtualKey) const
{
    return Invoke<input_calls::KeyState>(channel_.get(), virtualKey);
}

DWORD RemoteInput::SetCursor(CursorShape shape, CursorShape& previous)
{
    return Invoke<input_calls::SetCursor>(channel_.get(), shape, previous);
}

CursorShape RemoteInput::Cursor() const
{
    return Invoke<input_calls::Cursor>(channel_.get());
}

DWORD RemoteInput::Rotate(ScreenSize& turned)
{
    return Invoke<input_calls::Rotate>(channel_.get(), turned);
}

bool RemoteInput::PressPowerKey()
{
    return Invoke<input_calls::PowerKey>(channel_.get());
}

bool RemoteInput::PowerOn() const
{
    return TryInvoke<input_calls::Power>(channel_.get()).value_or(true);
}

DWORD RemoteInput::SetFullScreen(HWND window, DWORD flags)
{
    return Invoke<input_calls::SetFullScreen>(channel_.get(), window, flags);
}

FullScreenState RemoteInput::FullScreen(HWND window) const
{
    return Invoke<input_calls::FullScreen>(channel_.get(), window);
}

ScreenOverlays RemoteInput::Overlays() const
{
    return Invoke<input_calls::Overlays>(channel_.get());
}

} // namespace platform::wire
