// The platform's user notifications through which the device starts the
// launcher: at each wake-up of the device ("-wakeup") and at the time a
// reminder is due ("-rmc", "-rum"). The notifications only start their
// program; none asks the user anything. A notification is found by its
// program: its application contains the text asked for. Calls that fail give
// 0 or false and report nothing.
#pragma once

#include "platform/base/types.h"

// A notification that starts application with arguments (none for null) at
// time (local time; none for null); 0 without an application.
HANDLE SetTimedNotification(const WCHAR* application, const WCHAR* arguments, const SYSTEMTIME* time);
// The first notification of the application whose arguments, when asked
// for, are exactly these.
HANDLE FindUserNotification(const WCHAR* application, const WCHAR* arguments);
// A notification that starts application with arguments each time event
// happens; both texts are required.
bool AddEventNotification(DWORD event, const WCHAR* application, const WCHAR* arguments);
// For event 0, a notification of the application on any event counts.
bool HasEventNotification(DWORD event, const WCHAR* application);
// Clears them all; false when a clear fails, which ends the walk.
bool ClearEventNotifications(DWORD event, const WCHAR* application);

// Makes the launcher start at each wake-up of the device, unless a wake-up
// notification of the launcher exists already, whatever its arguments.
void ScheduleWakeup();
void ClearWakeup();
