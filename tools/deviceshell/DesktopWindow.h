// The shell's desktop: the full-screen window at the bottom of the z-order
// that the device knows as its desktop window (GetDesktopWindow), showing a
// plain background with the date and the time. It is what the screen shows
// when no program is in front, and then it may be the foreground window: the
// keys that reach it go to the phone application (PhoneAppLink.h), as those
// that reach the task bar do.
#pragma once

#include "platform/base/types.h"

class DesktopWindow {
public:
    // Makes the window and names it the device's desktop; false when either
    // fails.
    bool Create();
    HWND handle() const { return window_; }

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void Paint(HWND window);
    // The clock is drawn again only while nothing but the shell's own
    // windows lies above the desktop: drawing is not clipped by the windows
    // in front.
    static bool IsUncovered(HWND window);

    HWND window_ = 0;
};
