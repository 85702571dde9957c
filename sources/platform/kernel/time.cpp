#include "platform/kernel/time.h"

#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/device/Device.h"

#include <chrono>
#include <optional>

namespace {

namespace chrono = std::chrono;

constexpr uint64_t kUnitsPerMillisecond = 10000;
constexpr uint64_t kUnitsPerSecond = 1000 * kUnitsPerMillisecond;
constexpr int64_t kUnitsPerMinute = 60 * kUnitsPerSecond;
constexpr uint64_t kUnitsPerDay = 86400 * kUnitsPerSecond;
// The platform's FILETIME stops where it would turn negative as a signed value.
constexpr uint64_t kFileTimeLimit = 0x8000000000000000ull;
constexpr chrono::sys_days kEpoch = chrono::sys_days(chrono::year(1601) / 1 / 1);

platform::Clock& DeviceClock()
{
    return platform::Device::Current().clock();
}

bool ValidTimeOfDay(const SYSTEMTIME& time)
{
    return time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

uint64_t TimeOfDay(const SYSTEMTIME& time)
{
    return ((time.wHour * 60ull + time.wMinute) * 60 + time.wSecond) * kUnitsPerSecond +
           time.wMilliseconds * kUnitsPerMillisecond;
}

uint64_t FromDays(chrono::sys_days day)
{
    return uint64_t((day - kEpoch).count()) * kUnitsPerDay;
}

std::optional<uint64_t> ToFileTime(const SYSTEMTIME& time)
{
    const chrono::year_month_day date{chrono::year(time.wYear), chrono::month(time.wMonth),
                                      chrono::day(time.wDay)};
    if (time.wYear < 1601 || time.wYear > 30827 || !date.ok() || !ValidTimeOfDay(time))
        return std::nullopt;
    return FromDays(chrono::sys_days(date)) + TimeOfDay(time);
}

SYSTEMTIME ToSystemTime(uint64_t fileTime)
{
    const chrono::sys_days day = kEpoch + chrono::days(fileTime / kUnitsPerDay);
    const chrono::year_month_day date(day);
    uint64_t rest = fileTime % kUnitsPerDay / kUnitsPerMillisecond;
    SYSTEMTIME time{};
    time.wYear = WORD(int(date.year()));
    time.wMonth = WORD(unsigned(date.month()));
    time.wDay = WORD(unsigned(date.day()));
    time.wDayOfWeek = WORD(chrono::weekday(day).c_encoding());
    time.wMilliseconds = WORD(rest % 1000);
    rest /= 1000;
    time.wSecond = WORD(rest % 60);
    rest /= 60;
    time.wMinute = WORD(rest % 60);
    time.wHour = WORD(rest / 60);
    return time;
}

// A time zone's switch date: with wYear 0, the wDay-th (5: last) wDayOfWeek of
// wMonth in every year; otherwise that one date.
bool ValidSwitch(const SYSTEMTIME& rule)
{
    if (rule.wMonth == 0)
        return true;
    if (rule.wYear != 0)
        return ToFileTime(rule).has_value();
    return rule.wMonth <= 12 && rule.wDay >= 1 && rule.wDay <= 5 && rule.wDayOfWeek <= 6 &&
           ValidTimeOfDay(rule);
}

// The switch in local time (of the period that the switch ends).
uint64_t SwitchTime(const SYSTEMTIME& rule, int year)
{
    if (rule.wYear != 0)
        return *ToFileTime(rule);
    const auto month = chrono::year(year) / chrono::month(rule.wMonth);
    const chrono::weekday weekday(rule.wDayOfWeek);
    const chrono::sys_days day = rule.wDay == 5 ? chrono::sys_days(month / weekday[chrono::last])
                                                : chrono::sys_days(month / weekday[rule.wDay]);
    return FromDays(day) + TimeOfDay(rule);
}

DWORD ZoneId(const TIME_ZONE_INFORMATION& zone, uint64_t utc)
{
    if (zone.StandardDate.wMonth == 0 || zone.DaylightDate.wMonth == 0)
        return TIME_ZONE_ID_UNKNOWN;
    const uint64_t standardTime = utc - (int64_t(zone.Bias) + zone.StandardBias) * kUnitsPerMinute;
    const uint64_t daylightTime = utc - (int64_t(zone.Bias) + zone.DaylightBias) * kUnitsPerMinute;
    const int year = int(ToSystemTime(standardTime).wYear);
    const uint64_t daylightStarts = SwitchTime(zone.DaylightDate, year);
    const uint64_t standardStarts = SwitchTime(zone.StandardDate, year);
    const bool afterDaylightStarts = standardTime >= daylightStarts;
    const bool beforeStandardStarts = daylightTime < standardStarts;
    // South of the equator daylight time spans the turn of the year.
    const bool daylight = daylightStarts < standardStarts ? afterDaylightStarts && beforeStandardStarts
                                                          : afterDaylightStarts || beforeStandardStarts;
    return daylight ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

// Minutes to add to local time to get UTC, as they stand now.
int64_t CurrentBias()
{
    platform::Clock& clock = DeviceClock();
    const TIME_ZONE_INFORMATION zone = clock.TimeZone();
    switch (ZoneId(zone, clock.SystemTime())) {
    case TIME_ZONE_ID_STANDARD:
        return int64_t(zone.Bias) + zone.StandardBias;
    case TIME_ZONE_ID_DAYLIGHT:
        return int64_t(zone.Bias) + zone.DaylightBias;
    default:
        return zone.Bias;
    }
}

// time + minutes, within the range a FILETIME may hold.
BOOL ShiftFileTime(const FILETIME* from, LPFILETIME to, int64_t minutes)
{
    if (!from || !to) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const uint64_t value = FileTimeToU64(*from);
    const int64_t shift = minutes * kUnitsPerMinute;
    if (value >= kFileTimeLimit || (shift < 0 && value < uint64_t(-shift)) ||
        (shift > 0 && value + uint64_t(shift) >= kFileTimeLimit)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *to = U64ToFileTime(value + uint64_t(shift));
    return TRUE;
}

} // namespace

DWORD GetTickCount()
{
    return DWORD(DeviceClock().Ticks());
}

void GetSystemTime(LPSYSTEMTIME time)
{
    if (time)
        *time = ToSystemTime(DeviceClock().SystemTime());
}

void GetLocalTime(LPSYSTEMTIME time)
{
    if (time)
        *time = ToSystemTime(DeviceClock().SystemTime() - CurrentBias() * kUnitsPerMinute);
}

void GetSystemTimeAsFileTime(LPFILETIME time)
{
    if (time)
        *time = U64ToFileTime(DeviceClock().SystemTime());
}

BOOL SetSystemTime(const SYSTEMTIME* time)
{
    const auto value = time ? ToFileTime(*time) : std::nullopt;
    if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DeviceClock().SetSystemTime(*value);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime)
{
    const auto value = systemTime && fileTime ? ToFileTime(*systemTime) : std::nullopt;
    if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *fileTime = U64ToFileTime(*value);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    if (!fileTime || !systemTime || FileTimeToU64(*fileTime) >= kFileTimeLimit) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *systemTime = ToSystemTime(FileTimeToU64(*fileTime));
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime)
{
    return ShiftFileTime(fileTime, localFileTime, -CurrentBias());
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime)
{
    return ShiftFileTime(localFileTime, fileTime, CurrentBias());
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b)
{
    const uint64_t first = FileTimeToU64(*a);
    const uint64_t second = FileTimeToU64(*b);
    return first < second ? -1 : (first > second ? 1 : 0);
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    platform::Clock& clock = DeviceClock();
    *info = clock.TimeZone();
    return ZoneId(*info, clock.SystemTime());
}

BOOL SetTimeZoneInformation(const TIME_ZONE_INFORMATION* info)
{
    if (!info || !ValidSwitch(info->StandardDate) || !ValidSwitch(info->DaylightDate)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DeviceClock().SetTimeZone(*info);
    return TRUE;
}
