// The shell's task bar: the program moves it off the screen while it shows
// its own screens, and can disable it. The state behind these is the UI
// thread's: the task bar's handle, looked up again once the shell has
// replaced the window; where the task bar was before the program first moved
// it; and whether the program has disabled it. With no task bar window every
// operation does nothing, except that Disable and Enable still keep their
// flag.
#pragma once

#include "platform/base/types.h"

namespace TaskBar {

// The task bar window, null when the shell has none.
HWND FindWindow();

// Moves a task bar that shows on the screen beyond its right edge, keeping
// the place it first had for RestorePosition.
void MoveOffScreen();
// Puts the task bar back where MoveOffScreen found it and shows it.
void RestorePosition();

void Disable();
void Enable();

} // namespace TaskBar
