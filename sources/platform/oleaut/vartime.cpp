#include "platform/oleaut/oleaut.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

namespace chrono = std::chrono;

constexpr int64_t kSecondsPerDay = 86400;
constexpr chrono::sys_days kDayZero = chrono::sys_days(chrono::year(1899) / 12 / 30);
constexpr chrono::year kFirstYear{100};
constexpr chrono::year kLastYear{9999};
// Far enough beyond both ends of the range that the day count stays exact and
// the conversion to whole seconds cannot overflow; the dates decide the rest.
constexpr double kDayCountLimit = 4.0e6;

bool InRange(chrono::year year)
{
    return year >= kFirstYear && year <= kLastYear;
}

// The day of a date whose day of the month may be 0 or run past the month's
// end; nothing when the fields cannot name a date in range.
std::optional<chrono::sys_days> DayOf(const SYSTEMTIME& time)
{
    if (time.wMonth < 1 || time.wMonth > 12 || time.wDay > 31 || time.wYear > int(kLastYear))
        return std::nullopt;
    const chrono::year_month_day first{chrono::year(time.wYear), chrono::month(time.wMonth), chrono::day(1)};
    const chrono::sys_days day = chrono::sys_days(first) + chrono::days(int(time.wDay) - 1);
    if (!InRange(chrono::year_month_day(day).year()))
        return std::nullopt;
    return day;
}

} // namespace

INT SystemTimeToVariantTime(const SYSTEMTIME* systemTime, DATE* variantTime)
{
    if (!systemTime || !variantTime)
        return FALSE;
    const SYSTEMTIME& time = *systemTime;
    if (time.wHour > 23 || time.wMinute > 59 || time.wSecond > 59)
        return FALSE;
    const std::optional<chrono::sys_days> day = DayOf(time);
    if (!day)
        return FALSE;
    const double days = double((*day - kDayZero).count());
    const double fraction = double((time.wHour * 60 + time.wMinute) * 60 + time.wSecond) / kSecondsPerDay;
    *variantTime = days < 0 ? days - fraction : days + fraction;
    return TRUE;
}

INT VariantTimeToSystemTime(DATE variantTime, LPSYSTEMTIME systemTime)
{
    if (!systemTime || !std::isfinite(variantTime) || std::fabs(variantTime) > kDayCountLimit)
        return FALSE;
    const double wholeDays = std::trunc(variantTime);
    const int64_t seconds = int64_t(wholeDays) * kSecondsPerDay +
                            std::llround(std::fabs(variantTime - wholeDays) * kSecondsPerDay);
    const int64_t dayCount = seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds - 1) / kSecondsPerDay) - 1;
    const int64_t secondOfDay = seconds - dayCount * kSecondsPerDay;
    const chrono::sys_days day = kDayZero + chrono::days(dayCount);
    const chrono::year_month_day date(day);
    if (!InRange(date.year()))
        return FALSE;
    SYSTEMTIME time{};
    time.wYear = WORD(int(date.year()));
    time.wMonth = WORD(unsigned(date.month()));
    time.wDay = WORD(unsigned(date.day()));
    time.wDayOfWeek = WORD(chrono::weekday(day).c_encoding());
    time.wHour = WORD(secondOfDay / 3600);
    time.wMinute = WORD(secondOfDay / 60 % 60);
    time.wSecond = WORD(secondOfDay % 60);
    *systemTime = time;
    return TRUE;
}
