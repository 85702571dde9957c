// The shell's notifications (aygshell.dll): SHNotificationAdd, which a program
// may switch off (loader/shellfunctions.h), and SHNotificationRemove, by
// ordinal. A notification is kept in the shell's notification store
// (ShellNotificationStore.h) under its class id and its id: its title, its
// text (pszHTML, kept as it is given) and the time it was added. Nothing is
// shown, no sink window is told of anything and the icon, priority,
// duration and flags are not read. SHNotificationAdd answers a NULL record, a
// cbStruct other than kShellNotificationDataSize and an id of 0 with
// E_INVALIDARG (ERROR_INVALID_PARAMETER as the last error); removing id 0
// fails with ERROR_INVALID_PARAMETER, and a notification that is not there
// with ERROR_FILE_NOT_FOUND, changing nothing.
#pragma once

#include "platform/base/types.h"
#include "platform/com/com.h"

inline constexpr WORD kShellNotificationRemoveOrdinal = 157;
// The record's size on the device.
inline constexpr DWORD kShellNotificationDataSize = 56;

enum SHNP : int { SHNP_INFORM = 0x1B1, SHNP_ICONIC = 0 };

struct SHNOTIFICATIONDATA {
    DWORD cbStruct;
    DWORD dwID;
    SHNP npPriority;
    DWORD csDuration;
    HANDLE hicon;
    DWORD grfFlags;
    CLSID clsid;
    HWND hwndSink;
    LPCWSTR pszHTML;
    LPCWSTR pszTitle;
    LPARAM lParam;
};

// ERROR_SUCCESS, or the registry's error.
LRESULT SHNotificationRemove(const CLSID* clsid, DWORD id);
