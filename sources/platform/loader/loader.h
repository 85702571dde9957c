// Libraries loaded at run time. The device's own libraries are a fixed table
// of simulated modules: "aygshell.dll" exports "SHBoxEx" and
// "SHNotificationAdd" and, by ordinal, its menu-bar functions 34
// (SHCreateMenuBar) and 188 (SHFindMenuBar), its full-screen state 65
// (SHFullScreen) and its notification removal 157 (SHNotificationRemove,
// shell/notification.h), "ossvcs.dll" exports "PlayEventSound" and, by ordinal, its
// wireless device functions 273, 276 and 280 (ossvcs/wireless.h) and its
// speaker-mode switch 218 (SetSpeakerMode, drivers.h; absent on a device set
// so),
// "phone.dll" exports its make-call as ordinal 5 (PhonePlaceCall), its
// speed-dial creation as ordinal 6 (PhoneAddSpeedDial) and its call log as
// ordinals 1, 3 and 4 (phone/calllog.h), and
// "cellcore.dll" exports its SIM functions by ordinal (sim/sim.h). A module
// is named by its file name with or without ".dll" and with or without a
// folder, ignoring case.
//
// Any other library is a file of the device that links to a host shared
// object: a bare name is looked for in \Windows, and ".dll" is added to a
// name without an extension. A missing file fails with ERROR_MOD_NOT_FOUND, a
// file that is not a library with ERROR_BAD_EXE_FORMAT. The first load calls
// the library's "DllMain" (when it has one) with DLL_PROCESS_ATTACH, and a
// FALSE answer fails the load with ERROR_DLL_INIT_FAILED; the last
// FreeLibrary calls it with DLL_PROCESS_DETACH and unloads the library. Two
// names for the same library give the same module. Only the library's own
// exports are found, not those of what it links to. Its ordinals are those of
// the table it exports as "OrdinalExports" (OrdinalExport below).
//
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

#include "platform/base/errors.h"
#include "platform/base/types.h"

using FARPROC = INT (*)();

// An ordinal in place of a procedure name.
inline LPCWSTR MAKEINTRESOURCEW(WORD ordinal)
{
    return reinterpret_cast<LPCWSTR>(uintptr_t(ordinal));
}

inline constexpr DWORD ERROR_DLL_INIT_FAILED = 1114;

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;

// A device library's entry for its loads and unloads.
using DLLMAIN = BOOL (*)(HINSTANCE instance, DWORD reason, LPVOID reserved);

// A host shared object has no ordinals: a device library lists its own, each
// with the name of the export it stands for, in an array exported as
// "OrdinalExports" and ended by an entry of ordinal 0.
struct OrdinalExport {
    WORD ordinal;
    const char* name;
};
inline constexpr char kOrdinalExportsName[] = "OrdinalExports";

HMODULE LoadLibraryW(LPCWSTR fileName);
FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);
BOOL FreeLibrary(HMODULE module);
