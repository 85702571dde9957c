// Where the device's input goes, decided alike by a process serving its own
// device and by the device service: the stylus to the capture window, else to
// the window under it, in that window's client coordinates; a key to the hot
// key that claims it, else to the focus window, else to the foreground
// window. The caller posts what comes out.
#pragma once

#include "platform/windows/HotKeyService.h"
#include "platform/windows/KeyboardState.h"
#include "platform/windows/WindowTable.h"
#include "platform/windows/message.h"

#include <optional>

namespace platform {

// The stylus message (WM_LBUTTONDOWN, WM_MOUSEMOVE or WM_LBUTTONUP) for the
// point on the screen; wParam is MK_LBUTTON while the stylus is down. Nothing
// when no window takes it.
std::optional<MSG> RouteStylus(const WindowTable& windows, UINT message, bool down, POINT screenPoint);

// Records the key in keys and gives WM_HOTKEY for the hot key it matches with
// the modifiers held now (on release only for a MOD_KEYUP hot key), else
// WM_KEYDOWN or WM_KEYUP with the repeat count, scan code, previous-state and
// transition bits. Nothing when no window takes it.
std::optional<MSG> RouteKey(KeyboardState& keys, HotKeyService& hotKeys, const WindowTable& windows,
                            BYTE virtualKey, BYTE scanCode, bool up);

} // namespace platform
