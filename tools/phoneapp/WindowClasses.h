// Registering the application's window classes.
#pragma once

#include "platform/base/types.h"
#include "platform/windows/window.h"

// Registers the class with the procedure; true too when the process has it
// already.
bool RegisterWindowClass(const char16_t* name, WNDPROC procedure);
// The procedure of a window that does only what every window does, and paints
// itself plainly so that a picture of the screen shows it: a background, and
// its title in the middle (a top-level window without one shows its class
// name). The other
// procedures of the application leave what they do not handle to it.
LRESULT PlainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
