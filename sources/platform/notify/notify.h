// Scheduled user notifications: programs the device starts at a time or each
// time a system event happens. The table of notifications belongs to the
// device and survives its restart. A time notification (CNT_TIME) is due at
// its start time, local time as the time zone stands when it is set; once the
// device clock reaches it, its program starts with its arguments as the
// command line and it leaves the table. One whose time has passed starts at
// once. An event notification (CNT_EVENT) starts its program each time its
// event happens (CeEventHasOccurred, or the device's control interface) and
// stays until cleared; it takes no user notification (ERROR_INVALID_PARAMETER
// otherwise). Period and classic-time notifications (CNT_PERIOD,
// CNT_CLASSICTIME) need their user notification; they are kept and listed,
// but the dialogs, sounds and lights a user notification asks for are not
// simulated, so they never go off. Notifications that set a named event
// (application "\\.\Notifications\NamedEvents\...") are not simulated
// (ERROR_NOT_SUPPORTED).
//
// Handles are device-wide and never reused; passing one to
// CeSetUserNotificationEx replaces that notification and keeps its handle.
// CeGetUserNotification packs the header, the trigger, the user notification
// (when there is one) and their strings into the caller's buffer, with every
// pointer pointing into it. Both query functions report the size they need
// and fail with ERROR_INSUFFICIENT_BUFFER, writing nothing, when it is short.
// Unknown handles fail with ERROR_INVALID_PARAMETER.
#pragma once

#include "platform/base/types.h"

inline constexpr DWORD CNT_EVENT = 1;
inline constexpr DWORD CNT_TIME = 2;
inline constexpr DWORD CNT_PERIOD = 3;
inline constexpr DWORD CNT_CLASSICTIME = 4;

inline constexpr DWORD NOTIFICATION_EVENT_NONE = 0;
inline constexpr DWORD NOTIFICATION_EVENT_TIME_CHANGE = 1;
inline constexpr DWORD NOTIFICATION_EVENT_SYNC_END = 2;
inline constexpr DWORD NOTIFICATION_EVENT_ON_AC_POWER = 3;
inline constexpr DWORD NOTIFICATION_EVENT_OFF_AC_POWER = 4;
inline constexpr DWORD NOTIFICATION_EVENT_NET_CONNECT = 5;
inline constexpr DWORD NOTIFICATION_EVENT_NET_DISCONNECT = 6;
inline constexpr DWORD NOTIFICATION_EVENT_DEVICE_CHANGE = 7;
inline constexpr DWORD NOTIFICATION_EVENT_IR_DISCOVERED = 8;
inline constexpr DWORD NOTIFICATION_EVENT_RS232_DETECTED = 9;
inline constexpr DWORD NOTIFICATION_EVENT_RESTORE_END = 10;
inline constexpr DWORD NOTIFICATION_EVENT_WAKEUP = 11;
inline constexpr DWORD NOTIFICATION_EVENT_TZ_CHANGE = 12;
inline constexpr DWORD NOTIFICATION_EVENT_MACHINE_NAME_CHANGE = 13;
inline constexpr DWORD NOTIFICATION_EVENT_RNDIS_FN_DETECTED = 14;
inline constexpr DWORD NOTIFICATION_EVENT_INTERNET_PROXY_CHANGE = 15;
inline constexpr DWORD NOTIFICATION_EVENT_LAST = NOTIFICATION_EVENT_INTERNET_PROXY_CHANGE;

// What a user notification asks for (ActionFlags).
inline constexpr DWORD PUN_LED = 1;
inline constexpr DWORD PUN_VIBRATE = 2;
inline constexpr DWORD PUN_DIALOG = 4;
inline constexpr DWORD PUN_SOUND = 8;
inline constexpr DWORD PUN_REPEAT = 16;
inline constexpr DWORD PUN_PRIVATE = 32;

// dwStatus of a notification that has gone off and waits for its user.
inline constexpr DWORD CNS_SIGNALLED = 1;

struct CE_USER_NOTIFICATION {
    DWORD ActionFlags;
    WCHAR* pwszDialogTitle;
    WCHAR* pwszDialogText;
    WCHAR* pwszSound;
    DWORD nMaxSound;
    DWORD dwReserved;
};
using PCE_USER_NOTIFICATION = CE_USER_NOTIFICATION*;

// The trigger record's size on the device, which dwSize must give.
inline constexpr DWORD kCeNotificationTriggerSize = 52;

struct CE_NOTIFICATION_TRIGGER {
    DWORD dwSize;
    DWORD dwType;
    DWORD dwEvent;
    WCHAR* lpszApplication;
    WCHAR* lpszArguments;
    SYSTEMTIME stStartTime;
    SYSTEMTIME stEndTime;
};
using PCE_NOTIFICATION_TRIGGER = CE_NOTIFICATION_TRIGGER*;

struct CE_NOTIFICATION_INFO_HEADER {
    HANDLE hNotification;
    DWORD dwStatus;
    CE_NOTIFICATION_TRIGGER* pcent;
    CE_USER_NOTIFICATION* pceun;
};
using PCE_NOTIFICATION_INFO_HEADER = CE_NOTIFICATION_INFO_HEADER*;

// trigger->dwSize must be kCeNotificationTriggerSize. Returns the
// notification's handle, 0 on failure.
HANDLE CeSetUserNotificationEx(HANDLE notification, CE_NOTIFICATION_TRIGGER* trigger,
                               CE_USER_NOTIFICATION* userNotification);
BOOL CeClearUserNotification(HANDLE notification);
// handles may be null when count is 0; needed receives how many there are.
BOOL CeGetUserNotificationHandles(HANDLE* handles, DWORD count, LPDWORD needed);
BOOL CeGetUserNotification(HANDLE notification, DWORD bufferSize, LPDWORD needed, LPBYTE buffer);
// Starts the programs of the event's notifications, endOfCommandLine (when
// given) after their arguments; false with
// ERROR_INVALID_PARAMETER for a value that is no event.
BOOL CeEventHasOccurred(LONG event, WCHAR* endOfCommandLine);
