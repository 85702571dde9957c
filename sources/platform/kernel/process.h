// Processes as the device sees them.
//
// The calling process: its module path (the device path of its program
// file), its process id, its command line and its end. The process has one
// module, its program, found by NULL, its file name or its path (ignoring
// case); other modules are not simulated (ERROR_MOD_NOT_FOUND).
// GetModuleFileNameW cuts a path that does not fit, terminates it, returns
// size and sets ERROR_INSUFFICIENT_BUFFER. GetCommandLineW gives the command
// line the process was started with, without its program's name, as WinMain
// gets it. ExitProcess flushes stdio and ends the host process at once with
// the code; no destructors or exit handlers run. GetCurrentProcess gives a
// pseudo handle that every process function takes for the caller.
//
// Other processes: CreateProcessW starts the program at a device path (a name
// without a folder is looked for in \Windows, and ".exe" is added to a name
// without an extension); commandLine is what the program gets as its command
// line. A device file that is a host program runs as another process of the
// device; any other path, missing or not, is recorded as started and ends at
// once with exit code 0, as the programs of the platform itself have no host
// program. Security attributes, inheritance, environment, current folder and
// startup information are ignored; CREATE_SUSPENDED and the debug flags are
// not simulated (ERROR_NOT_SUPPORTED). The process information, when asked
// for, holds a process handle and a thread handle, both signalled once the
// process has ended; the thread handle stands for the process's first thread
// but only waits and CloseHandle take it, and its id is the process's.
// OpenProcess opens a running process by id (else ERROR_INVALID_PARAMETER);
// the access asked for is not checked. GetExitCodeProcess gives STILL_ACTIVE
// until the process has ended. TerminateProcess ends the process with the
// code (a process that linked up on its own is asked to end itself) and
// returns before it has gone; wait for its handle to know.
//
// Memory: ReadProcessMemory reads a running process's memory. A range only
// partly readable fails with ERROR_PARTIAL_COPY and the readable start copied
// and counted; one not readable at all fails with ERROR_NOACCESS and counts
// 0. Reads work whatever the host allows between processes: where it refuses
// a direct read, the other process is asked to read for the caller.
// WriteProcessMemory writes the calling process's own memory only (others:
// ERROR_NOT_SUPPORTED), within what its pages allow, with the same failures.
#pragma once

#include "platform/base/types.h"

inline constexpr DWORD DEBUG_PROCESS = 0x00000001;
inline constexpr DWORD DEBUG_ONLY_THIS_PROCESS = 0x00000002;
inline constexpr DWORD CREATE_NEW_CONSOLE = 0x00000010;
inline constexpr DWORD INHERIT_CALLER_PRIORITY = 0x00020000;

inline constexpr DWORD PROCESS_ALL_ACCESS = 0x001F0FFF;
inline constexpr DWORD PROCESS_TERMINATE = 0x0001;
inline constexpr DWORD PROCESS_VM_READ = 0x0010;
inline constexpr DWORD PROCESS_VM_WRITE = 0x0020;
inline constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;

struct STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
HMODULE GetModuleHandleW(LPCWSTR moduleName);
DWORD GetCurrentProcessId();
HANDLE GetCurrentProcess();
LPWSTR GetCommandLineW();
[[noreturn]] void ExitProcess(UINT exitCode);

BOOL CreateProcessW(LPCWSTR imageName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation);
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
BOOL TerminateProcess(HANDLE process, UINT exitCode);

BOOL ReadProcessMemory(HANDLE process, LPCVOID address, LPVOID buffer, DWORD size, LPDWORD bytesRead);
BOOL WriteProcessMemory(HANDLE process, LPVOID address, LPCVOID buffer, DWORD size, LPDWORD bytesWritten);
