// The shell functions that the program can switch off in its own process by
// overwriting their first code word (see loader.h): the shell's message box
// and notification functions of "aygshell.dll" and the event-sound function
// of "ossvcs.dll". Their own work is not simulated: while running normally
// each fails with its failure value and ERROR_CALL_NOT_IMPLEMENTED. Switched
// off (the return instruction in its code word) it returns 0 at once and
// leaves the last error alone. Their arguments are not read.
#pragma once

#include "platform/base/types.h"

// The return instruction that switches a function off.
inline constexpr DWORD kReturnInstruction = 0xE1A0F00E;

// E_NOTIMPL when running normally.
HRESULT SHBoxEx(LPCVOID box);
HRESULT SHNotificationAdd(LPCVOID notification);
// FALSE when running normally.
BOOL PlayEventSound(LPCVOID sound);
