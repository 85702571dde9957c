// The shell functions that the program can switch off in its own process by
// overwriting their first code word (see loader.h): the shell's message box
// and notification functions of "aygshell.dll" and the event-sound function
// of "ossvcs.dll". Switched off (the return instruction in its code word) a
// function returns 0 at once and leaves the last error alone; its arguments
// are not read. Running normally, SHNotificationAdd adds its notification to
// the shell's store (shell/notification.h); the message box and the event
// sound are not simulated and fail with their failure value and
// ERROR_CALL_NOT_IMPLEMENTED.
#pragma once

#include "platform/base/types.h"
#include "platform/shell/notification.h"

// The return instruction that switches a function off.
inline constexpr DWORD kReturnInstruction = 0xE1A0F00E;

// E_NOTIMPL when running normally.
HRESULT SHBoxEx(LPCVOID box);
// S_OK once the notification is stored.
HRESULT SHNotificationAdd(const SHNOTIFICATIONDATA* notification);
// FALSE when running normally.
BOOL PlayEventSound(LPCVOID sound);
