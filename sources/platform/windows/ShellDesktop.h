// The device's own call through which its shell names the desktop window: the
// full-screen top-level window that shows when no program is in front, which
// GetDesktopWindow then gives in every process of the device.
#pragma once

#include "platform/base/types.h"

namespace platform {

// The window must be a top-level window of the calling process; it goes to
// the bottom of the z-order and stays the desktop window until it is
// destroyed or another takes its place. FALSE with ERROR_INVALID_WINDOW_HANDLE
// for no window, ERROR_ACCESS_DENIED for another process's and
// ERROR_INVALID_PARAMETER for a child window.
BOOL SetShellDesktopWindow(HWND window);

} // namespace platform
