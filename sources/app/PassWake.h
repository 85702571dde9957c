// How the program's other threads wake the user-interface thread's pass when
// they hand it work (a call's change, the incoming call's caller, the end of
// a load): the frame names its window and the message that runs a pass, and
// any thread may post it. The pass looks for the work itself; a wake only
// says that there is some. Nothing is posted while no window is named.
#pragma once

#include "platform/base/types.h"

// window 0 names none.
void SetPassWakeTarget(HWND window, UINT message);
// Safe from any thread and under any lock: it only posts.
void WakePass();
