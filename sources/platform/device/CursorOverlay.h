// The cursor as the device draws it over its screen: the wait cursor is a
// ring of eight segments, dark to light, in the middle of the screen; no
// other shape shows on a touch screen. Screenshots and the device's window
// both show the screen with it.
#pragma once

#include "platform/device/DeviceScreen.h"
#include "platform/windows/DeviceCursor.h"

namespace platform {

inline constexpr int kWaitCursorRadius = 16;

void DrawCursor(ScreenImage& image, CursorShape shape);

} // namespace platform
