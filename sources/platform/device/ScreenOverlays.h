// What the device draws over the pixels its programs drew, as its user sees
// them: a device that is off shows black; otherwise the input-panel button,
// a small keyboard at the bottom middle of the screen, shows unless the
// foreground window hid it (SHFullScreen), and the wait cursor over all.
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

// The button's rectangle on a screen of that size.
RECT InputPanelButtonRect(int width, int height);

void DrawScreenOverlays(ScreenImage& image, const ScreenOverlays& overlays, CursorShape cursor);

} // namespace platform
