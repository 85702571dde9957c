// What the shell tells the device's phone application ("MSCprog", see
// phoneapp/PhoneAppMessages.h): the keys pressed while the desktop shows,
// the talk key the platform gives the shell, which asks the application to
// come forward, and the volume-down key, which silences its ring. Without the
// application running, nothing is sent.
#pragma once

#include "platform/base/types.h"

// Forwards a key message that reached the shell's window, which happens only
// while no application window is in the foreground: WM_KEYDOWN as 0x8600,
// WM_CHAR as 0x8602 and WM_KEYUP as 0x8601, wParam and lParam as they came.
// False for any other message, or when the application does not run.
bool ForwardKeyToPhoneApp(UINT message, WPARAM wParam, LPARAM lParam);
// A press of the talk key: 0x8073 with wParam VK_TTALK.
bool GiveTalkKeyToPhoneApp();
// A press of the volume-down key: 0x8074.
bool GiveVolumeDownKeyToPhoneApp();
