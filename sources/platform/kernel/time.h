// Time from the device clock: the millisecond tick count (the low 32 bits of
// the clock's ticks), UTC system time and local time through the device's time
// zone. The time zone is a fixed bias (UTC = local + bias, in minutes) with an
// optional daylight period described as the platform does: StandardDate and
// DaylightDate with wMonth != 0 give the switches in local time, as the wDay-th
// (5: last) wDayOfWeek of the month at wHour every year when wYear is 0, else
// as that one date. Without a daylight period the zone reads
// TIME_ZONE_ID_UNKNOWN and only Bias applies. FileTimeToLocalFileTime and its
// inverse apply the bias in force now, not the one of the time converted, as
// the platform does. SYSTEMTIME fields out of range (wDayOfWeek is ignored)
// and FILETIMEs from 0x8000000000000000 on fail with ERROR_INVALID_PARAMETER.
// A virtual device starts in UTC, a real one with the host's current offset.
#pragma once

#include "platform/base/types.h"

inline constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
inline constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
inline constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;
inline constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFFu;

struct TIME_ZONE_INFORMATION {
    LONG Bias;
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
};
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;

DWORD GetTickCount();
void GetSystemTime(LPSYSTEMTIME time);
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);
BOOL SetSystemTime(const SYSTEMTIME* time);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info);
BOOL SetTimeZoneInformation(const TIME_ZONE_INFORMATION* info);
