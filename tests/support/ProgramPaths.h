// The program as the device installs it: its file, its launcher's file and
// its settings key under HKEY_CURRENT_USER.
#pragma once

#include "platform/base/types.h"

inline constexpr WCHAR kProgram[] = u"\\Program Files\\Tolvar\\Tolvar.exe";
inline constexpr WCHAR kLauncher[] = u"\\Windows\\TolvarLaunch.exe";
inline constexpr WCHAR kProgramSettings[] = u"Software\\Quillent\\Tolvar 3";
