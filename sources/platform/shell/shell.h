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
//
// SHGetShortcutTarget reads the target of a shortcut file in that form into
// a buffer of size characters, terminated. It fails for a file it cannot
// open (the open's reason), one that is not a shortcut (ERROR_BAD_FORMAT)
// and a buffer too small for the target and its terminator
// (ERROR_INSUFFICIENT_BUFFER).
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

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
inline constexpr int CSIDL_MYMUSIC = 0x000D;       // "My Music"      \My Documents\My Music
inline constexpr int CSIDL_WINDOWS = 0x0024;       //                 \Windows
inline constexpr int CSIDL_PROGRAM_FILES = 0x0026; //                 \Program Files
inline constexpr int CSIDL_MYPICTURES = 0x0027;    // "My Pictures"   \My Documents\My Pictures

BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int folder, BOOL create);

BOOL SHCreateShortcut(LPWSTR shortcut, LPWSTR target);
BOOL SHGetShortcutTarget(LPCWSTR shortcut, LPWSTR target, int size);

// Menu bars: SHCreateMenuBar (aygshell ordinal 34) makes a window's menu bar,
// a top-level window of class "menu_worker" owned by the window (the
// top-level window of the one given), belonging to the calling thread, across
// the bottom of the screen: the screen's width, 26 pixels high for every 240
// pixels of the screen's width. It is shown without being activated (unless
// SHCMBF_HIDDEN) and never takes activation; it can be moved like any window.
// Only an empty bar (SHCMBF_EMPTYBAR) is simulated: a bar built from a menu
// or a tool-bar resource fails with ERROR_NOT_SUPPORTED. An empty bar paints
// its face, kMenuBarFace with a line of kMenuBarEdge along its top, under the
// input-panel button. SHCMBF_HIDESIPBUTTON and SHCMBF_COLORBK are taken and
// have no visible effect. On success hwndMB is the bar; on failure the record
// is left as it was. cbSize must be kShellMenuBarInfoSize (else
// ERROR_INVALID_PARAMETER); a parent that is not a window fails with
// ERROR_INVALID_WINDOW_HANDLE.
//
// SHFindMenuBar (aygshell ordinal 188) gives the top menu bar owned by the
// window, whichever process made it; 0 when it has none (the last error is
// left alone) or is not a window (ERROR_INVALID_WINDOW_HANDLE).
inline constexpr DWORD kShellMenuBarInfoSize = 36;
inline constexpr COLORREF kMenuBarFace = RGB(24, 28, 36);
inline constexpr COLORREF kMenuBarEdge = RGB(72, 80, 96);
inline constexpr WORD kShellCreateMenuBarOrdinal = 34;
inline constexpr WORD kShellFindMenuBarOrdinal = 188;

inline constexpr DWORD SHCMBF_EMPTYBAR = 0x0001;
inline constexpr DWORD SHCMBF_HIDDEN = 0x0002;
inline constexpr DWORD SHCMBF_HIDESIPBUTTON = 0x0004;
inline constexpr DWORD SHCMBF_COLORBK = 0x0008;
inline constexpr DWORD SHCMBF_HMENU = 0x0010;

// As the device's 32-bit library takes it: nine words.
struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;
    COLORREF clrBk;
};
using PSHMENUBARINFO = SHMENUBARINFO*;
static_assert(sizeof(SHMENUBARINFO) == kShellMenuBarInfoSize);

BOOL SHCreateMenuBar(PSHMENUBARINFO info);
HWND SHFindMenuBar(HWND window);

// The full-screen state (aygshell ordinal 65): the device records the flags
// last given for each window and keeps, per window, whether the input-panel
// button is hidden (SHFS_HIDESIPBUTTON) or shown (SHFS_SHOWSIPBUTTON; a
// window starts with it shown). The device draws that button at the bottom of
// its screen while the foreground window has not hidden it. The task-bar and
// start-icon flags are recorded and have no visible effect. A window that is
// not one fails with ERROR_INVALID_WINDOW_HANDLE; a window of another
// process may be given, as on the device.
inline constexpr WORD kShellFullScreenOrdinal = 65;

inline constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
inline constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
inline constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004;
inline constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
inline constexpr DWORD SHFS_SHOWSTARTICON = 0x0010;
inline constexpr DWORD SHFS_HIDESTARTICON = 0x0020;

BOOL SHFullScreen(HWND window, DWORD state);

// The input panel, the device's on-screen keyboard: docked across the screen
// above the menu bar's strip at the bottom, 80 pixels high for every 240
// pixels of the screen's width, drawn by the device while it is up. Every
// change of it reaches every top-level window as WM_SETTINGCHANGE with
// SPI_SETSIPINFO.
//
// SHSipInfo (aygshell ordinal 4) with SPI_GETSIPINFO fills a SIPINFO whose
// cbSize is kSipInfoSize: SIPF_DOCKED, and SIPF_ON while the panel is up;
// the panel's rectangle, and the part of the screen it leaves visible above
// it (all of the screen above the menu bar's strip while it is down); no
// input-method data. Other actions are not simulated (ERROR_NOT_SUPPORTED); a
// wrong size or a null record fails with ERROR_INVALID_PARAMETER and leaves
// the record alone.
//
// SHSipPreference (aygshell ordinal 21) raises (SIP_UP) or lowers (SIP_DOWN)
// the panel for the window; the other states are not simulated
// (ERROR_NOT_SUPPORTED); a window that is not one fails with
// ERROR_INVALID_WINDOW_HANDLE. A hidden child of class "SIPPREF" makes the
// platform raise the panel whenever an edit control ("CAPEDIT") among its
// siblings takes the focus.
//
// SHSetEditRect (aygshell ordinal 9) takes the rectangle of a program's edit
// box; the device only records the last one (LastShellEditRect in
// ShellEditRect.h), as it has no use for it.
inline constexpr WORD kShellSipInfoOrdinal = 4;
inline constexpr WORD kShellSetEditRectOrdinal = 9;
inline constexpr WORD kShellSipPreferenceOrdinal = 21;

inline constexpr UINT SPI_GETSIPINFO = 225;
inline constexpr DWORD kSipInfoSize = 48;
inline constexpr DWORD SIPF_ON = 0x0001;
inline constexpr DWORD SIPF_DOCKED = 0x0002;

struct SIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;
    RECT rcSipRect;
    DWORD dwImDataSize;
    LPVOID pvImData;
};

enum SIPSTATE { SIP_UP = 0, SIP_DOWN = 1, SIP_FORCEDOWN = 2, SIP_UNCHANGED = 3, SIP_INPUTDIALOG = 4 };

inline constexpr WCHAR kSipPreferenceClass[] = u"SIPPREF";

BOOL SHSipInfo(UINT action, UINT param, LPVOID data, UINT winIni);
BOOL SHSipPreference(HWND window, SIPSTATE state);
BOOL SHSetEditRect(int right, int bottom, int left, int top);

// ExitWindowsEx (aygshell, by name): only EWX_REBOOT, the soft reset, is
// simulated; the device records each one in its state folder (read back with
// platform::SoftResetCount). A device service (simdevice) then resets the
// device: every process ends, the caller too, and the device boots again; a
// device served inside the process only records it. Other flags fail with
// ERROR_NOT_SUPPORTED.
inline constexpr UINT EWX_REBOOT = 2;
BOOL ExitWindowsEx(UINT flags, DWORD reserved);

namespace platform {
// The soft resets the device has recorded.
DWORD SoftResetCount();
} // namespace platform
