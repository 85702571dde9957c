// The task bar's sound mode (message 1156): wParam 2 vibrate, 3 silent, 0
// back to ringing. The mode shows as HKCU
// "ControlPanel\Notifications\ShellOverrides" "Mode" (1 vibrate, 2 silent,
// 0 ringing); vibrate and silent put the ring tone's "Sound" of
// "ControlPanel\Sounds\RingTone0" aside into "SavedSound" and set it to
// "*vibrate*" or "*none*". A ring tone already put aside stays there, so
// switching from one to the other keeps the real one. Going back to ringing
// leaves "Sound" to whoever restores it. Other values change nothing.
#pragma once

#include "platform/base/types.h"

inline constexpr UINT kTaskBarSoundMode = 1156;

// False for a value that is no mode.
bool SetSoundMode(WPARAM mode);
