// The seven sound profiles of the Today item: which one is set, and setting
// one. A profile is a ring script in HKCU "ControlPanel\Sounds\RingTone0"
// "Script" and a sound mode that the shell's task bar ("HHTaskBar", message
// 1156) keeps; the task bar's vibrate and silent modes show as "Mode" under
// HKCU "ControlPanel\Notifications\ShellOverrides". The task bar's handle is
// kept for the process and found again once it is no longer a window.
#pragma once

#include "platform/base/types.h"

inline constexpr int kSoundProfileCount = 7;
inline constexpr int kVibrateProfile = 3;
inline constexpr int kSilentProfile = 6;

// The task bar's sound-mode message.
inline constexpr UINT kTaskBarSoundMode = 1156;

// 0 to 6: the vibrate or silent mode when one is on, else the first profile
// whose script is the ring script, else 0.
int GetSoundProfile();
// Nothing for a number outside 0 to 6.
void SetSoundProfile(int profile);
