// Libraries loaded at run time. The device's own libraries are a fixed table
// of simulated modules: "aygshell.dll" exports "SHBoxEx" and
// "SHNotificationAdd" and, by ordinal, its menu-bar functions 34
// (SHCreateMenuBar) and 188 (SHFindMenuBar) and its full-screen state 65
// (SHFullScreen), "ossvcs.dll" exports "PlayEventSound" and, by ordinal, its
// wireless device functions 273, 276 and 280 (ossvcs/wireless.h) and its
// speaker-mode switch 218 (SetSpeakerMode, drivers.h; absent on a device set
// so), and
// "phone.dll" exports its make-call as ordinal 5 (PhonePlaceCall). A module
// is named by its file name with or without ".dll" and with or without a
// folder, ignoring case; any other library fails with ERROR_MOD_NOT_FOUND.
// Each load counts; the handle stays valid until as many FreeLibrary calls
// have released it, and a later load gives a new handle. GetProcAddressW takes
// a name or an ordinal (a value below 0x10000 in place of the name); what the
// module does not export fails with ERROR_PROC_NOT_FOUND, a handle that is
// not loaded with ERROR_INVALID_HANDLE.
//
// The shell's switchable functions (SHBoxEx, SHNotificationAdd,
// PlayEventSound) are looked up as the address of their first code word, a
// 32-bit word in this process's memory that ReadProcessMemory and
// WriteProcessMemory reach; it holds a non-return instruction word at first,
// and while it holds the return instruction 0xE1A0F00E the function does
// nothing. Call those functions by their declared names
// (shellfunctions.h); an address of any other export can be called.
#pragma once

#include "platform/base/types.h"

using FARPROC = INT (*)();

// An ordinal in place of a procedure name.
inline LPCWSTR MAKEINTRESOURCEW(WORD ordinal)
{
    return reinterpret_cast<LPCWSTR>(uintptr_t(ordinal));
}

HMODULE LoadLibraryW(LPCWSTR fileName);
FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);
BOOL FreeLibrary(HMODULE module);
