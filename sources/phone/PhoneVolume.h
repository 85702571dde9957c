// The phone's call volume as a level 0 to 5, kept in step between the TAPI
// phone device and the control panel's "ControlPanel\Phone" "Vol", where the
// level is stored times kPhoneVolumeStep; and the size text of a sound file.
#pragma once

#include "platform/base/types.h"

#include <string>
#include <string_view>

inline constexpr DWORD kPhoneVolumeStep = 13107;
inline constexpr DWORD kPhoneVolumeLevels = 6;

// The control panel's level, made the phone's too when they differ; the
// control panel's alone when the phone cannot be opened.
DWORD SyncPhoneVolume();
// Levels of 6 and above do nothing.
void SetPhoneVolume(DWORD level);
// The size text of the file ("" when it cannot be read).
std::u16string GetFileInfoText(std::u16string_view path);
