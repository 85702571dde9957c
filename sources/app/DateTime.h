// The program's view of the clock: current times, local-day comparisons and
// the user's time and date formats. FILETIMEs are UTC unless a function says
// otherwise; local times follow the device's time zone as it is now. Safe on
// any thread.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr uint64_t kFileTimeUnitsPerDay = 864000000000ull;

enum class TimeBase { Utc, Local };
enum class DateStyle { Short, Long };

SYSTEMTIME GetLocalSystemTime();
// A UTC time as local calendar fields; nothing when it cannot be converted.
std::optional<SYSTEMTIME> ToLocalSystemTime(const FILETIME& time);
FILETIME GetCurrentFileTime(TimeBase base);

// 100-ns units from since to now; 0 when since lies in the future.
uint64_t GetElapsedFileTime(const FILETIME& since);

// A call's length: "h:mm:ss" from an hour on (the hours going on past a
// day), else "mm:ss".
std::u16string FormatCallDuration(uint64_t seconds);

// Both times fall on the same local calendar day; false when either cannot be
// converted.
bool IsSameLocalDay(const FILETIME& a, const FILETIME& b);

// The local time of day in the user's format without seconds; empty when the
// time cannot be converted or formatted.
std::u16string FormatLocalTime(const FILETIME& time);

// The date in the user's short or long format; a time given in UTC is
// converted to local time first. Empty on failure.
std::u16string FormatLocalDate(const FILETIME& time, DateStyle style, TimeBase base);

// Whether the user's time format counts hours 1 to 12. Decided on the first
// call and kept: the program lays out its time fields once.
bool IsTwelveHourClock();

// Whether a time format picture has a 12-hour field: an 'h' outside quoted
// literals ("H" and "HH" count 0 to 23).
bool IsTwelveHourPicture(std::u16string_view picture);
