// The shell's functions for starting programs, its special folders and its
// shortcuts.
//
// ShellExecuteEx opens a program file with the verb "open" (or no verb): the
// file's parameters become the program's command line. A name without a
// folder is a file of \Windows; a name in quotes is taken without them. A name that starts with ':' is one of
// the shell's built-in applications: its command comes from the value "1" of HKLM
// "Software\Microsoft\Shell\Rai\<name>" (a quoted program, or the first blank-delimited word, then
// arguments), and the caller's parameters follow that command's arguments after one blank. A file that does
// not exist (or a built-in application without an entry) fails with ERROR_FILE_NOT_FOUND and hInstApp
// SE_ERR_FNF. Not simulated, failing with ERROR_NOT_SUPPORTED and hInstApp SE_ERR_NOASSOC: other verbs,
// opening a folder or a document (the file associations), and masks other than SEE_MASK_NOCLOSEPROCESS and
// SEE_MASK_FLAG_NO_UI; the error message box that a call without
// SEE_MASK_FLAG_NO_UI asks for is never shown. On success hInstApp is greater
// than 32 and, with SEE_MASK_NOCLOSEPROCESS, hProcess is a handle to the
// started process; otherwise hProcess is 0. Every call that gets past the
// check of its record is kept in the device's list of shell executions, with
// its outcome, for tests and tools.
//
// SHGetSpecialFolderPath gives the folders of the table below into a buffer
// of MAX_PATH characters; a folder that HKLM "\System\Explorer\Shell Folders"
// names under its value takes that value. It gives the path whether or not
// the folder exists, creating it (with its parents) when create is set. Other
// folders are not simulated (ERROR_NOT_SUPPORTED).
//
// SHCreateShortcut writes a shortcut file in the platform's text form: the
// target's length in characters in decimal, "#", the target (a program in
// quotes may be followed by its arguments), as UTF-8. It fails when the
// shortcut exists already (ERROR_FILE_EXISTS) and for a target longer than
// 256 characters (ERROR_INVALID_PARAMETER).
#pragma once

#include "platform/base/types.h"

// The record's size on the device, which cbSize must give.
inline constexpr DWORD kShellExecuteInfoSize = 60;

inline constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
inline constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

// hInstApp after a failure.
inline constexpr HINSTANCE SE_ERR_FNF = 2;
inline constexpr HINSTANCE SE_ERR_NOASSOC = 31;

struct SHELLEXECUTEINFO {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    LPVOID lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};
using LPSHELLEXECUTEINFO = SHELLEXECUTEINFO*;

BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info);

// Folder                Shell Folders value   default
inline constexpr int CSIDL_PROGRAMS = 0x0002;      // "Programs"      \Windows\Start Menu\Programs
inline constexpr int CSIDL_PERSONAL = 0x0005;      // "My Documents"  \My Documents
inline constexpr int CSIDL_STARTUP = 0x0007;       // "StartUp"       \Windows\StartUp
inline constexpr int CSIDL_STARTMENU = 0x000B;     // "Start Menu"    \Windows\Start Menu
inline constexpr int CSIDL_WINDOWS = 0x0024;       //                 \Windows
inline constexpr int CSIDL_PROGRAM_FILES = 0x0026; //                 \Program Files

BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int folder, BOOL create);

BOOL SHCreateShortcut(LPWSTR shortcut, LPWSTR target);
