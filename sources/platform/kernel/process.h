// The calling process as the device sees it: its module path (the device path
// of its program file), its process id and its end.
#pragma once

#include "platform/base/types.h"

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
HMODULE GetModuleHandleW(LPCWSTR moduleName);
DWORD GetCurrentProcessId();
[[noreturn]] void ExitProcess(UINT exitCode);
