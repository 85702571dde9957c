#include "platform/windows/InputRouting.h"

#include "platform/device/local/LocalHotKeys.h"
#include "platform/windows/keyboard.h"

#include <cstdint>

namespace platform {

namespace {

constexpr LPARAM kPreviousStateBit = LPARAM(1) << 30;
constexpr LPARAM kTransitionBit = LPARAM(1) << 31;

UINT HeldModifiers(const KeyboardState& keys)
{
    UINT modifiers = 0;
    for (const BYTE key : {VK_MENU, VK_CONTROL, VK_SHIFT, VK_LWIN, VK_RWIN}) {
        if (keys.IsDown(key))
            modifiers |= LocalHotKeys::ModifierOf(key);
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

std::optional<MSG> RouteStylus(const WindowTable& windows, UINT message, bool down, POINT screenPoint)
{
    HWND target = windows.capture();
    if (!target)
        target = windows.FromPoint(screenPoint);
    const auto origin = target ? windows.ClientOrigin(target) : std::nullopt;
    if (!origin)
        return std::nullopt;
    // Only the low words travel, so the difference is taken wide, for a
    // point and a window however far apart.
    const int64_t x = int64_t(screenPoint.x) - origin->x;
    const int64_t y = int64_t(screenPoint.y) - origin->y;
    return MSG{.hwnd = target,
               .message = message,
               .wParam = down ? MK_LBUTTON : 0,
               .lParam = MAKELPARAM(WORD(x), WORD(y)),
               .time = 0,
               .pt = screenPoint};
}

std::optional<MSG> RouteKey(KeyboardState& keys, HotKeyService& hotKeys, const WindowTable& windows,
                            BYTE virtualKey, BYTE scanCode, bool up)
{
    const bool wasDown = keys.SetKey(virtualKey, !up);
    if (const auto hotKey = hotKeys.Find(HeldModifiers(keys), virtualKey)) {
        const bool onRelease = (hotKey->modifiers & MOD_KEYUP) != 0;
        if (!up || onRelease) {
            const UINT modifiers = (hotKey->modifiers & ~MOD_KEYUP) | (up ? MOD_KEYUP : 0);
            return MSG{.hwnd = hotKey->window,
                       .message = WM_HOTKEY,
                       .wParam = WPARAM(hotKey->id),
                       .lParam = MAKELPARAM(WORD(modifiers), WORD(virtualKey)),
                       .time = 0,
                       .pt = {}};
        }
    }
    HWND target = windows.focus();
    if (!target)
        target = windows.active();
    if (!target)
        return std::nullopt;
    return MSG{.hwnd = target,
               .message = up ? WM_KEYUP : WM_KEYDOWN,
               .wParam = virtualKey,
               .lParam = KeyMessageBits(scanCode, wasDown, up),
               .time = 0,
               .pt = {}};
}

} // namespace platform
