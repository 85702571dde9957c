// What a top-level window's thread takes in when the device has turned its
// screen, before the window's own procedure hears of it: the process reads
// the screen's sides anew, and a window laid across the whole width of the
// screen as it was follows the new width (reaching the new bottom when it
// reached the old one), so a full-screen window or one filling the work area
// below the task bar keeps filling it.
#pragma once

#include "platform/base/types.h"

namespace platform::windowing {

void FollowScreenTurn(HWND window);

} // namespace platform::windowing
