#include "platform/base/errors.h"
#include "platform/oleaut/oleaut.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

// Found by argument lookup from the checks, so outside the unnamed namespace.
bool operator==(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::ostream& operator<<(std::ostream& out, const SYSTEMTIME& t)
{
    return out << t.wYear << '-' << t.wMonth << '-' << t.wDay << " (day " << t.wDayOfWeek << ") " << t.wHour
               << ':' << t.wMinute << ':' << t.wSecond << '.' << t.wMilliseconds;
}

namespace {

constexpr DWORD kUntouched = 0xdeadbeef;
constexpr double kSentinelDate = -12345.678;
constexpr double kSecond = 1.0 / 86400;

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0,
                WORD dayOfWeek = 0, WORD milliseconds = 0)
{
    return SYSTEMTIME{year, month, dayOfWeek, day, hour, minute, second, milliseconds};
}

SYSTEMTIME Sentinel()
{
    SYSTEMTIME time;
    std::memset(&time, 0xFF, sizeof time);
    return time;
}

} // namespace

TEST(VariantTime, DaysCountFromTheEndOf1899AndTheFractionIsTheTimeOfDay)
{
    const struct {
        const char* name;
        SYSTEMTIME time;
        double variant;
    } cases[] = {
        {.name = "day zero", .time = Time(1899, 12, 30, 0, 0, 0, 6), .variant = 0.0},
        {.name = "first of 1900", .time = Time(1900, 1, 1, 0, 0, 0, 1), .variant = 2.0},
        {.name = "noon", .time = Time(1900, 1, 1, 12, 0, 0, 1), .variant = 2.5},
        {.name = "six in the morning", .time = Time(1900, 1, 2, 6, 0, 0, 2), .variant = 3.25},
        {.name = "day zero at six", .time = Time(1899, 12, 30, 6, 0, 0, 6), .variant = 0.25},
        {.name = "day before counts back, time forward",
         .time = Time(1899, 12, 29, 6, 0, 0, 5),
         .variant = -1.25},
        {.name = "two days before in the evening", .time = Time(1899, 12, 28, 18, 0, 0, 4), .variant = -2.75},
        {.name = "millennium", .time = Time(2000, 1, 1, 0, 0, 0, 6), .variant = 36526.0},
        {.name = "leap day", .time = Time(2024, 2, 29, 0, 0, 0, 4), .variant = 45351.0},
        {.name = "the contacts' date that is not set",
         .time = Time(4501, 1, 1, 0, 0, 0, 6),
         .variant = 949998.0},
        {.name = "first day of the range", .time = Time(100, 1, 1, 0, 0, 0, 5), .variant = -657434.0},
        {.name = "last second of the range",
         .time = Time(9999, 12, 31, 23, 59, 59, 5),
         .variant = 2958465.0 + 86399 * kSecond},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(kUntouched);
        double variant = kSentinelDate;
        EXPECT_EQ(SystemTimeToVariantTime(&c.time, &variant), TRUE);
        EXPECT_DOUBLE_EQ(variant, c.variant);
        SYSTEMTIME time = Sentinel();
        EXPECT_EQ(VariantTimeToSystemTime(c.variant, &time), TRUE);
        EXPECT_EQ(time, c.time);
        EXPECT_EQ(GetLastError(), kUntouched);
    }
}

TEST(VariantTime, TimesOfTheDaysAroundDayZeroSurviveTheRoundTrip)
{
    namespace chrono = std::chrono;
    const chrono::sys_days first = chrono::sys_days(chrono::year(1899) / 12 / 25);
    for (chrono::sys_days day = first; day < first + chrono::days(10); day += chrono::days(1)) {
        const chrono::year_month_day date(day);
        for (int second = 0; second < 86400; second += 7) {
            SYSTEMTIME in = Time(WORD(int(date.year())), WORD(unsigned(date.month())),
                                 WORD(unsigned(date.day())), WORD(second / 3600), WORD(second / 60 % 60),
                                 WORD(second % 60), WORD(chrono::weekday(day).c_encoding()));
            double variant = kSentinelDate;
            ASSERT_EQ(SystemTimeToVariantTime(&in, &variant), TRUE) << in;
            SYSTEMTIME out = Sentinel();
            ASSERT_EQ(VariantTimeToSystemTime(variant, &out), TRUE) << in;
            ASSERT_EQ(out, in) << variant;
        }
    }
}

TEST(VariantTime, ResolvesToWholeSeconds)
{
    const struct {
        const char* name;
        double variant;
        SYSTEMTIME expected;
    } cases[] = {
        {.name = "under half a second rounds down",
         .variant = 2.5 + 0.4 * kSecond,
         .expected = Time(1900, 1, 1, 12, 0, 0, 1)},
        {.name = "over half a second rounds up",
         .variant = 2.5 + 0.6 * kSecond,
         .expected = Time(1900, 1, 1, 12, 0, 1, 1)},
        {.name = "the end of a day rounds into the next",
         .variant = 3.0 - 0.2 * kSecond,
         .expected = Time(1900, 1, 2, 0, 0, 0, 2)},
        {.name = "the end of a day before day zero rounds into the next",
         .variant = -2.0 + 0.2 * kSecond,
         .expected = Time(1899, 12, 30, 0, 0, 0, 6)},
        {.name = "a negative fraction of day zero is its time of day",
         .variant = -0.5,
         .expected = Time(1899, 12, 30, 12, 0, 0, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SYSTEMTIME time = Sentinel();
        EXPECT_EQ(VariantTimeToSystemTime(c.variant, &time), TRUE);
        EXPECT_EQ(time, c.expected);
    }

    double variant = kSentinelDate;
    const SYSTEMTIME withMilliseconds = Time(1900, 1, 1, 12, 0, 0, 1, 999);
    EXPECT_EQ(SystemTimeToVariantTime(&withMilliseconds, &variant), TRUE);
    EXPECT_DOUBLE_EQ(variant, 2.5);
}

TEST(VariantTime, DaysOutsideTheMonthAreMovedIntoTheNeighbouringMonth)
{
    const struct {
        const char* name;
        SYSTEMTIME time;
        SYSTEMTIME expected;
    } cases[] = {
        {.name = "29 February of a common year",
         .time = Time(2001, 2, 29),
         .expected = Time(2001, 3, 1, 0, 0, 0, 4)},
        {.name = "31 April", .time = Time(2001, 4, 31, 8, 30), .expected = Time(2001, 5, 1, 8, 30, 0, 2)},
        {.name = "day 0", .time = Time(2001, 2, 0), .expected = Time(2001, 1, 31, 0, 0, 0, 3)},
        {.name = "day 0 of January", .time = Time(2000, 1, 0), .expected = Time(1999, 12, 31, 0, 0, 0, 5)},
        {.name = "a wrong weekday is ignored",
         .time = Time(2000, 1, 1, 0, 0, 0, 3),
         .expected = Time(2000, 1, 1, 0, 0, 0, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double variant = kSentinelDate;
        ASSERT_EQ(SystemTimeToVariantTime(&c.time, &variant), TRUE);
        SYSTEMTIME time = Sentinel();
        ASSERT_EQ(VariantTimeToSystemTime(variant, &time), TRUE);
        EXPECT_EQ(time, c.expected);
    }
}

TEST(VariantTime, InvalidTimesFailAndLeaveTheOutputAlone)
{
    const struct {
        const char* name;
        SYSTEMTIME time;
    } times[] = {
        {.name = "month 0", .time = Time(2001, 0, 1)},
        {.name = "month 13", .time = Time(2001, 13, 1)},
        {.name = "day 32", .time = Time(2001, 1, 32)},
        {.name = "hour 24", .time = Time(2001, 1, 1, 24)},
        {.name = "minute 60", .time = Time(2001, 1, 1, 0, 60)},
        {.name = "second 60", .time = Time(2001, 1, 1, 0, 0, 60)},
        {.name = "year 99", .time = Time(99, 12, 31)},
        {.name = "day 0 before the range", .time = Time(100, 1, 0)},
        {.name = "year 10000", .time = Time(10000, 1, 1)},
        {.name = "largest year", .time = Time(65535, 1, 1)},
    };
    for (const auto& c : times) {
        SCOPED_TRACE(c.name);
        SetLastError(kUntouched);
        double variant = kSentinelDate;
        EXPECT_EQ(SystemTimeToVariantTime(&c.time, &variant), FALSE);
        EXPECT_EQ(variant, kSentinelDate);
        EXPECT_EQ(GetLastError(), kUntouched);
    }

    const struct {
        const char* name;
        double variant;
    } variants[] = {
        {.name = "day before the range", .variant = -657435.0},
        {.name = "day after the range", .variant = 2958466.0},
        {.name = "rounds past the end of the range", .variant = 2958466.0 - 0.2 * kSecond},
        {.name = "far out", .variant = 1.0e300},
        {.name = "far back", .variant = -1.0e300},
        {.name = "infinite", .variant = std::numeric_limits<double>::infinity()},
        {.name = "not a number", .variant = std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& c : variants) {
        SCOPED_TRACE(c.name);
        SetLastError(kUntouched);
        SYSTEMTIME time = Sentinel();
        EXPECT_EQ(VariantTimeToSystemTime(c.variant, &time), FALSE);
        EXPECT_EQ(time, Sentinel());
        EXPECT_EQ(GetLastError(), kUntouched);
    }

    const SYSTEMTIME valid = Time(2001, 1, 1);
    EXPECT_EQ(SystemTimeToVariantTime(nullptr, nullptr), FALSE);
    EXPECT_EQ(SystemTimeToVariantTime(&valid, nullptr), FALSE);
    EXPECT_EQ(VariantTimeToSystemTime(2.0, nullptr), FALSE);
}
