/*
 * Checks conversions between calendar times and file times, the device's clock, and local time
 * under time zones with and without daylight rules. The helpers build times, switch rules and
 * zones. Tests then set a zone and a UTC time on the device, move the clock if needed, and compare
 * what the time calls return with fixed values. File times count units of 100 ns since 1601, while
 * AdvanceClock takes milliseconds, so one millisecond is 10000 units. Output variables are often
 * filled with a marker first, to show whether a call wrote them.
 */
#include "KernelTest.h"

#include "platform/kernel/time.h"

#include <cstring>
#include <source_location>

// Found by argument lookup from the checks, so outside the unnamed namespace.
bool operator==(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    // SYSTEMTIME is eight 16-bit fields without padding, so comparing bytes compares fields. The
    // day of the week counts too: expected values must carry the right one.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::ostream& operator<<(std::ostream& out, const SYSTEMTIME& t)
{
    // Lets a failed check print a readable time. The day of the week is included because two times
    // may differ in that field alone.
    return out << t.wYear << '-' << t.wMonth << '-' << t.wDay << " (day " << t.wDayOfWeek << ") " << t.wHour
               << ':' << t.wMinute << ':' << t.wSecond << '.' << t.wMilliseconds;
}

namespace {

// In file time units: 60 seconds of 10000000 units each.
constexpr ULONGLONG kMinute = 600000000ull;
constexpr ULONGLONG kHour = 60 * kMinute;

// Takes the fields in reading order and puts the day of the week last, since it can be left out
// where a time serves as input. In the structure itself it sits between month and day.
SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0,
                WORD milliseconds = 0, WORD dayOfWeek = 0)
{
    return SYSTEMTIME{year, month, dayOfWeek, day, hour, minute, second, milliseconds};
}

// A switch rule: the week-th (5: last) weekday of month at hour.
SYSTEMTIME Rule(WORD month, WORD week, WORD weekday, WORD hour)
{
    // Year 0 marks a rule that recurs each year; wDay then holds the week, not a date. Rule(10, 5,
    // 0, 3) means the last Sunday of October at 03:00.
    return SYSTEMTIME{0, month, weekday, week, hour, 0, 0, 0};
}

// Biases are minutes to add to local time to get UTC, so zones east of Greenwich are negative. In
// the daylight period daylightBias is added: -60 and -60 give -120, two hours ahead. With the
// dates left empty, month 0 means that there is no daylight period.
TIME_ZONE_INFORMATION Zone(LONG bias, SYSTEMTIME standardDate = {}, SYSTEMTIME daylightDate = {},
                           LONG daylightBias = -60)
{
    TIME_ZONE_INFORMATION zone{};
    zone.Bias = bias;
    zone.StandardDate = standardDate;
    zone.DaylightDate = daylightDate;
    zone.DaylightBias = daylightBias;
    return zone;
}

// Central Europe: one hour east, daylight from the last Sunday of March at
// 02:00 to the last Sunday of October at 03:00.
const TIME_ZONE_INFORMATION kCentralEurope = Zone(-60, Rule(10, 5, 0, 3), Rule(3, 5, 0, 2));
// Eastern Australia: ten hours east, daylight from the first Sunday of
// October to the first Sunday of April, across the turn of the year.
const TIME_ZONE_INFORMATION kEasternAustralia = Zone(-600, Rule(4, 1, 0, 3), Rule(10, 1, 0, 2));

ULONGLONG ToU64(const SYSTEMTIME& time, std::source_location where = std::source_location::current())
{
    // Starts at zero, so a failed conversion yields a defined value. The failure is recorded
    // against the caller's line, and the test goes on.
    FILETIME fileTime{};
    EXPECT_TRUE(SystemTimeToFileTime(&time, &fileTime)) << "from line " << where.line();
    return FileTimeToU64(fileTime);
}

void SetUtc(const SYSTEMTIME& time)
{
    // A fatal check leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // the test as well.
    ASSERT_TRUE(SetSystemTime(&time));
}

} // namespace

TEST_F(KernelTest, SystemTimeAndFileTimeConvertBothWays)
{
    // Each pair is checked in both directions. The last of 2026 is derived from the device start
    // on January 5 at 09:00: 360 days and 14 hours reach December 31 at 23:00, then come 59
    // minutes and 59.999 seconds, which is 599990000 units.
    const struct {
        const char* name;
        SYSTEMTIME time;
        ULONGLONG fileTime;
    } cases[] = {
        {.name = "first day", .time = Time(1601, 1, 1, 0, 0, 0, 0, 1), .fileTime = 0},
        {.name = "unix epoch", .time = Time(1970, 1, 1, 0, 0, 0, 0, 4), .fileTime = 116444736000000000ull},
        {.name = "leap day",
         .time = Time(2000, 2, 29, 12, 34, 56, 789, 2),
         .fileTime = 125963012967890000ull},
        {.name = "device start", .time = Time(2026, 1, 5, 9, 0, 0, 0, 1), .fileTime = 134120772000000000ull},
        {.name = "last of a year",
         .time = Time(2026, 12, 31, 23, 59, 59, 999, 4),
         .fileTime = 134120772000000000ull + (360 * 24 + 14) * kHour + 59 * kMinute + 599990000ull},
        {.name = "far future",
         .time = Time(9999, 12, 31, 23, 59, 59, 999, 5),
         .fileTime = 2650467743999990000ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FILETIME fileTime;
        // Filled with ones so that a half the call failed to write would spoil the comparison.
        std::memset(&fileTime, 0xFF, sizeof fileTime);
        EXPECT_TRUE(SystemTimeToFileTime(&c.time, &fileTime));
        EXPECT_EQ(FileTimeToU64(fileTime), c.fileTime);

        SYSTEMTIME time;
        std::memset(&time, 0xFF, sizeof time);
        const FILETIME given = U64ToFileTime(c.fileTime);
        EXPECT_TRUE(FileTimeToSystemTime(&given, &time));
        EXPECT_EQ(time, c.time);
    }
}

TEST_F(KernelTest, SystemTimeToFileTimeIgnoresTheDayOfWeek)
{
    // January 5, 2026 is a Monday, day 1, but 6 is given. The result must equal that of the
    // correct day.
    const SYSTEMTIME time = Time(2026, 1, 5, 9, 0, 0, 0, 6);
    EXPECT_EQ(ToU64(time), 134120772000000000ull);
}

TEST_F(KernelTest, SystemTimeToFileTimeRejectsInvalidFields)
{
    // Each entry breaks one field and keeps the others valid, so a refusal can be traced to that
    // field. 2100 is no leap year: it divides by 100 but not by 400.
    const struct {
        const char* name;
        SYSTEMTIME time;
    } cases[] = {
        {.name = "year before 1601", .time = Time(1600, 12, 31)},
        {.name = "year after 30827", .time = Time(30828, 1, 1)},
        {.name = "month 0", .time = Time(2026, 0, 1)},
        {.name = "month 13", .time = Time(2026, 13, 1)},
        {.name = "day 0", .time = Time(2026, 1, 0)},
        {.name = "April 31", .time = Time(2026, 4, 31)},
        {.name = "February 29 of a common year", .time = Time(2100, 2, 29)},
        {.name = "hour 24", .time = Time(2026, 1, 1, 24)},
        {.name = "minute 60", .time = Time(2026, 1, 1, 0, 60)},
        {.name = "second 60", .time = Time(2026, 1, 1, 0, 0, 60)},
        {.name = "millisecond 1000", .time = Time(2026, 1, 1, 0, 0, 0, 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FILETIME fileTime{0xdeadbeef, 0xdeadbeef};
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SystemTimeToFileTime(&c.time, &fileTime));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        // Both halves must keep their preset values: a refused time writes nothing.
        EXPECT_EQ(fileTime.dwLowDateTime, 0xdeadbeefu);
        EXPECT_EQ(fileTime.dwHighDateTime, 0xdeadbeefu);
        SetLastError(0xdeadbeef);
        // Setting the clock must refuse the same times as converting them.
        EXPECT_FALSE(SetSystemTime(&c.time));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST_F(KernelTest, FileTimeToSystemTimeStopsAtTheSignBit)
{
    SYSTEMTIME time;
    // The largest value with a clear sign bit falls in 30828, a year which SystemTimeToFileTime
    // refuses as input, so the two calls have different upper limits.
    FILETIME fileTime = U64ToFileTime(0x7FFFFFFFFFFFFFFFull);
    EXPECT_TRUE(FileTimeToSystemTime(&fileTime, &time));
    EXPECT_EQ(time.wYear, 30828);

    fileTime = U64ToFileTime(0x8000000000000000ull);
    std::memset(&time, 0xFF, sizeof time);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FileTimeToSystemTime(&fileTime, &time));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The marker is still there: the failed call left the output alone.
    EXPECT_EQ(time.wYear, 0xFFFF);
}

TEST_F(KernelTest, CompareFileTimeOrdersByTheWholeValue)
{
    // One unit apart across the 32-bit boundary. The smaller value has the larger low half, so
    // comparing low halves first would reverse the order.
    const FILETIME low = U64ToFileTime(0x00000001FFFFFFFFull);
    const FILETIME high = U64ToFileTime(0x0000000200000000ull);
    EXPECT_EQ(CompareFileTime(&low, &high), -1);
    EXPECT_EQ(CompareFileTime(&high, &low), 1);
    EXPECT_EQ(CompareFileTime(&low, &low), 0);
}

TEST_F(KernelTest, SystemTimeFollowsTheClock)
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    EXPECT_EQ(now, Time(2026, 1, 5, 9, 0, 0, 0, 1));

    // 1500 ms after 09:00:00.000 is 09:00:01.500, and the ticks, which began at 0, show 1500.
    AdvanceClock(1500);
    GetSystemTime(&now);
    EXPECT_EQ(now, Time(2026, 1, 5, 9, 0, 1, 500, 1));
    EXPECT_EQ(GetTickCount(), 1500u);

    const SYSTEMTIME later = Time(2027, 6, 1, 12, 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(SetUtc(later));
    // Ticks measure time run, not time of day, so setting the date must not disturb them.
    EXPECT_EQ(GetTickCount(), 1500u) << "setting the time moved the ticks";
    AdvanceClock(250);
    FILETIME fileTime;
    GetSystemTimeAsFileTime(&fileTime);
    // The clock runs on from the time that was set: 250 ms are 2500000 units.
    EXPECT_EQ(FileTimeToU64(fileTime), ToU64(later) + 250 * 10000);
}

TEST_F(KernelTest, TickCountIsTheLow32BitsOfTheTicks)
{
    // 2^32 + 5 ticks leave 5 once the upper bits are cut off.
    AdvanceClock(0x100000000ull + 5);
    EXPECT_EQ(GetTickCount(), 5u);
}

TEST_F(KernelTest, VirtualDeviceStartsInUtc)
{
    TIME_ZONE_INFORMATION zone;
    std::memset(&zone, 0xFF, sizeof zone);
    EXPECT_EQ(GetTimeZoneInformation(&zone), TIME_ZONE_ID_UNKNOWN);
    EXPECT_EQ(zone.Bias, 0);
    // Month 0 in the daylight date says that the zone has no daylight rule, which is also why the
    // call returns TIME_ZONE_ID_UNKNOWN.
    EXPECT_EQ(zone.DaylightDate.wMonth, 0);

    SYSTEMTIME utc;
    SYSTEMTIME local;
    GetSystemTime(&utc);
    GetLocalTime(&local);
    EXPECT_EQ(local, utc);
}

TEST_F(KernelTest, LocalTimeAppliesTheBias)
{
    const TIME_ZONE_INFORMATION twoHoursEast = Zone(-120);
    ASSERT_TRUE(SetTimeZoneInformation(&twoHoursEast));
    TIME_ZONE_INFORMATION zone;
    EXPECT_EQ(GetTimeZoneInformation(&zone), TIME_ZONE_ID_UNKNOWN);
    EXPECT_EQ(zone.Bias, -120);

    SYSTEMTIME local;
    GetLocalTime(&local);
    // Local time is UTC minus the bias: 09:00 less -120 minutes is 11:00.
    EXPECT_EQ(local, Time(2026, 1, 5, 11, 0, 0, 0, 1));

    const FILETIME utc = U64ToFileTime(ToU64(Time(2026, 1, 5, 23, 30)));
    FILETIME shifted{};
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &shifted));
    // The shift is plain addition on the file time, so passing midnight from 23:30 to 01:30 needs
    // no special care.
    EXPECT_EQ(FileTimeToU64(shifted), FileTimeToU64(utc) + 2 * kHour);
    FILETIME back{};
    ASSERT_TRUE(LocalFileTimeToFileTime(&shifted, &back));
    EXPECT_EQ(FileTimeToU64(back), FileTimeToU64(utc));
}

TEST_F(KernelTest, LocalFileTimeRejectsTimesOutOfRange)
{
    const TIME_ZONE_INFORMATION twoHoursWest = Zone(120);
    ASSERT_TRUE(SetTimeZoneInformation(&twoHoursWest));
    // The earliest file time. Two hours west would put local time at -2 hours, before the range
    // begins, so the call must fail and leave the output as it was.
    const FILETIME first = U64ToFileTime(0);
    FILETIME out{0xdeadbeef, 0xdeadbeef};
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FileTimeToLocalFileTime(&first, &out));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(out.dwLowDateTime, 0xdeadbeefu);
}

TEST_F(KernelTest, LocalTimeFollowsTheDaylightPeriod)
{
    // Switch hours are given in the local time in force just before the switch. Central Europe
    // starts daylight at 02:00 standard time, which is 01:00 UTC, so 00:59 UTC is 01:59 and 01:00
    // UTC is 03:00. It ends at 03:00 daylight time, again 01:00 UTC, so 00:59 UTC is 02:59 and
    // 01:00 UTC is 02:00. In eastern Australia the October switch at 02:00 is 16:00 UTC on the day
    // before.
    const struct {
        const char* name;
        TIME_ZONE_INFORMATION zone;
        SYSTEMTIME utc;
        SYSTEMTIME local;
        DWORD zoneId;
    } cases[] = {
        {.name = "winter in Europe",
         .zone = kCentralEurope,
         .utc = Time(2026, 1, 5, 9, 0),
         .local = Time(2026, 1, 5, 10, 0, 0, 0, 1),
         .zoneId = TIME_ZONE_ID_STANDARD},
        {.name = "the minute before spring forward",
         .zone = kCentralEurope,
         .utc = Time(2026, 3, 29, 0, 59),
         .local = Time(2026, 3, 29, 1, 59, 0, 0, 0),
         .zoneId = TIME_ZONE_ID_STANDARD},
        {.name = "spring forward",
         .zone = kCentralEurope,
         .utc = Time(2026, 3, 29, 1, 0),
         .local = Time(2026, 3, 29, 3, 0, 0, 0, 0),
         .zoneId = TIME_ZONE_ID_DAYLIGHT},
        {.name = "the minute before fall back",
         .zone = kCentralEurope,
         .utc = Time(2026, 10, 25, 0, 59),
         .local = Time(2026, 10, 25, 2, 59, 0, 0, 0),
         .zoneId = TIME_ZONE_ID_DAYLIGHT},
        {.name = "fall back",
         .zone = kCentralEurope,
         .utc = Time(2026, 10, 25, 1, 0),
         .local = Time(2026, 10, 25, 2, 0, 0, 0, 0),
         .zoneId = TIME_ZONE_ID_STANDARD},
        {.name = "southern summer",
         .zone = kEasternAustralia,
         .utc = Time(2026, 1, 5, 9, 0),
         .local = Time(2026, 1, 5, 20, 0, 0, 0, 1),
         .zoneId = TIME_ZONE_ID_DAYLIGHT},
        {.name = "southern winter",
         .zone = kEasternAustralia,
         .utc = Time(2026, 7, 1, 9, 0),
         .local = Time(2026, 7, 1, 19, 0, 0, 0, 3),
         .zoneId = TIME_ZONE_ID_STANDARD},
        {.name = "southern spring forward",
         .zone = kEasternAustralia,
         .utc = Time(2026, 10, 3, 16, 0),
         .local = Time(2026, 10, 4, 3, 0, 0, 0, 0),
         .zoneId = TIME_ZONE_ID_DAYLIGHT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Zone and time are both replaced in every round, so no case depends on the one before it.
        ASSERT_TRUE(SetTimeZoneInformation(&c.zone));
        ASSERT_NO_FATAL_FAILURE(SetUtc(c.utc));
        TIME_ZONE_INFORMATION zone;
        EXPECT_EQ(GetTimeZoneInformation(&zone), c.zoneId);
        SYSTEMTIME local;
        GetLocalTime(&local);
        EXPECT_EQ(local, c.local);
    }
}

TEST_F(KernelTest, LocalTimeCrossesTheSwitchAsTheClockRuns)
{
    ASSERT_TRUE(SetTimeZoneInformation(&kCentralEurope));
    ASSERT_NO_FATAL_FAILURE(SetUtc(Time(2026, 3, 29, 0, 59, 59, 999)));
    SYSTEMTIME local;
    GetLocalTime(&local);
    EXPECT_EQ(local, Time(2026, 3, 29, 1, 59, 59, 999, 0));
    // A single millisecond takes local time from 01:59:59.999 to 03:00, with no call in between to
    // set zone or time: the bias is worked out afresh from the clock.
    AdvanceClock(1);
    GetLocalTime(&local);
    EXPECT_EQ(local, Time(2026, 3, 29, 3, 0, 0, 0, 0));
}

TEST_F(KernelTest, FileTimeToLocalFileTimeUsesTheBiasInForceNow)
{
    ASSERT_TRUE(SetTimeZoneInformation(&kCentralEurope));
    // A July time converted while the device clock stands in January: noon becomes 13:00, because
    // the bias comes from the present date and not from the time being converted.
    const FILETIME summer = U64ToFileTime(ToU64(Time(2026, 7, 1, 12, 0)));
    FILETIME local{};
    ASSERT_TRUE(FileTimeToLocalFileTime(&summer, &local));
    EXPECT_EQ(FileTimeToU64(local), FileTimeToU64(summer) + kHour) << "winter now: one hour, not two";
}

TEST_F(KernelTest, SetTimeZoneInformationRejectsBadSwitchRules)
{
    // Most entries are yearly rules with one field out of range. The last has a year and so names
    // a single date, February 30.
    const struct {
        const char* name;
        SYSTEMTIME rule;
    } cases[] = {
        {.name = "month 13", .rule = Rule(13, 1, 0, 2)},
        {.name = "week 0", .rule = Rule(3, 0, 0, 2)},
        {.name = "week 6", .rule = Rule(3, 6, 0, 2)},
        {.name = "weekday 7", .rule = Rule(3, 5, 7, 2)},
        {.name = "hour 24", .rule = Rule(3, 5, 0, 24)},
        {.name = "a date that does not exist", .rule = Time(2026, 2, 30, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The standard rule is a valid one, so the refusal must come from the daylight rule under
        // test.
        const TIME_ZONE_INFORMATION zone = Zone(-60, Rule(10, 5, 0, 3), c.rule);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SetTimeZoneInformation(&zone));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    TIME_ZONE_INFORMATION zone;
    // After all the refusals the device must still have the zone it started with.
    EXPECT_EQ(GetTimeZoneInformation(&zone), TIME_ZONE_ID_UNKNOWN);
    EXPECT_EQ(zone.Bias, 0) << "a rejected zone was taken";
}
