// What the device draws over the pixels its programs drew, as its user sees
// them: a device that is off shows black; otherwise the input panel, a
// keyboard docked above the menu bar's strip at the bottom of the screen,
// while it is up, the input-panel button, a small keyboard at the bottom
// middle of the screen, unless the foreground window hid it (SHFullScreen),
// and the wait cursor over all.
// Screenshots and the device's window both show the screen this way.
#pragma once

#include "platform/device/DeviceScreen.h"
#include "platform/device/InputService.h"
#include "platform/windows/DeviceCursor.h"

namespace platform {

inline constexpr int kInputPanelButtonWidth = 28;
inline constexpr int kInputPanelButtonHeight = 18;
// The button's frame colour, which its left and right edges show.
inline constexpr uint16_t kInputPanelButtonFrame = 0x0000;
// Its face, around the keys.
inline constexpr uint16_t kInputPanelButtonFace = 0xC618;

// Heights on a screen 240 pixels wide; they grow with the screen's width.
inline constexpr int kMenuBarHeightPer240 = 26;
inline constexpr int kInputPanelHeightPer240 = 80;
// The input panel's face and its keys.
inline constexpr uint16_t kInputPanelFace = 0x8410;
inline constexpr uint16_t kInputPanelKey = 0xFFFF;

// The input panel's rectangle on a screen of that size: the screen's width,
// its bottom on the menu bar's top.
RECT InputPanelRect(int width, int height);

// The button's rectangle on a screen of that size.
RECT InputPanelButtonRect(int width, int height);

void DrawScreenOverlays(ScreenImage& image, const ScreenOverlays& overlays, CursorShape cursor);

} // namespace platform
