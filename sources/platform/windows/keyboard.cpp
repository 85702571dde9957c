#include "platform/windows/keyboard.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

namespace {

using platform::HotKeyTable;
using platform::KeyboardState;

constexpr LPARAM kPreviousStateBit = LPARAM(1) << 30;
constexpr LPARAM kTransitionBit = LPARAM(1) << 31;

UINT HeldModifiers(const KeyboardState& keys)
{
    UINT modifiers = 0;
    for (const BYTE key : {VK_MENU, VK_CONTROL, VK_SHIFT, VK_LWIN, VK_RWIN}) {
        if (keys.IsDown(key))
            modifiers |= HotKeyTable::ModifierOf(key);
    }
    return modifiers;
}

LPARAM KeyMessageBits(BYTE scanCode, bool wasDown, bool up)
{
    LPARAM bits = 1 | LPARAM(scanCode) << 16;
    if (wasDown || up)
        bits |= kPreviousStateBit;
    if (up)
        bits |= kTransitionBit;
    return bits;
}

} // namespace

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
    return platform::Device::Current().keyboard().IsDown(BYTE(virtualKey)) ? SHORT(0x8000) : SHORT(0);
}

void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, DWORD)
{
    platform::Device& device = platform::Device::Current();
    const bool up = (flags & KEYEVENTF_KEYUP) != 0;
    const bool wasDown = device.keyboard().SetKey(virtualKey, !up);

    if (const auto hotKey = device.hotKeys().Find(HeldModifiers(device.keyboard()), virtualKey)) {
        const bool onRelease = (hotKey->modifiers & MOD_KEYUP) != 0;
        if (!up || onRelease) {
            const UINT modifiers = (hotKey->modifiers & ~MOD_KEYUP) | (up ? MOD_KEYUP : 0);
            PostMessageW(hotKey->window, WM_HOTKEY, WPARAM(hotKey->id),
                         MAKELPARAM(WORD(modifiers), WORD(virtualKey)));
            return;
        }
    }

    HWND target = GetFocus();
    if (!target)
        target = GetForegroundWindow();
    if (target)
        PostMessageW(target, up ? WM_KEYUP : WM_KEYDOWN, virtualKey, KeyMessageBits(scanCode, wasDown, up));
}

BOOL EnableHardwareKeyboard(BOOL enable)
{
    platform::Device::Current().keyboard().SetHardwareKeyboardEnabled(enable != FALSE);
    return TRUE;
}
