// The calling process as the device sees it: its module path (the device path
// of its program file), its process id and its end. The process has one
// module, its program, found by NULL, its file name or its path (ignoring
// case); other modules are not simulated (ERROR_MOD_NOT_FOUND).
// GetModuleFileNameW cuts a path that does not fit, terminates it, returns
// size and sets ERROR_INSUFFICIENT_BUFFER. ExitProcess flushes stdio and ends
// the host process at once with the code; no destructors or exit handlers run.
#pragma once

#include "platform/base/types.h"

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
HMODULE GetModuleHandleW(LPCWSTR moduleName);
DWORD GetCurrentProcessId();
[[noreturn]] void ExitProcess(UINT exitCode);
