// Snapshots of the device's processes. A snapshot lists the processes running
// on the device when it was taken, in the order they started, whatever the
// process id asked for; without TH32CS_SNAPPROCESS it lists none, as threads,
// modules and heaps are not simulated. Each entry names the program by its
// file name (szExeFile, terminated) with its id and parent (0 for a process
// nothing on the device started); the thread count is 1 as threads are not
// counted, and heap, module, memory base and access key are 0.
// Process32FirstW and Process32NextW take an entry whose dwSize is
// kProcessEntry32Size (else ERROR_INVALID_PARAMETER) and fail with
// ERROR_NO_MORE_FILES after the last process; a failed call leaves the entry
// alone. A snapshot is closed with CloseToolhelp32Snapshot or CloseHandle.
// A snapshot the device cannot list the processes for is INVALID_HANDLE_VALUE
// with the device's error (ERROR_NOT_ENOUGH_MEMORY for a list too long to
// travel), never an empty one.
#pragma once

#include "platform/base/types.h"

inline constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;
inline constexpr DWORD TH32CS_SNAPNOHEAPS = 0x40000000;

struct PROCESSENTRY32W {
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ProcessID;
    DWORD th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    WCHAR szExeFile[MAX_PATH];
    DWORD th32MemoryBase;
    DWORD th32AccessKey;
};
using LPPROCESSENTRY32W = PROCESSENTRY32W*;

// The size the device's toolhelp checks in dwSize.
inline constexpr DWORD kProcessEntry32Size = 564;

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry);
BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry);
BOOL CloseToolhelp32Snapshot(HANDLE snapshot);
