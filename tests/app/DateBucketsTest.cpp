/*
 * Checks which date group a time falls into and which label that group gets. Each case gives a
 * time zone, a local clock reading, a local time and a set of wanted groups, and one shared loop
 * runs the tables. The loop sets the zone before it converts anything, because the clock and the
 * tested time are both turned into UTC through the zone in force. The tables cover the edges of
 * days, weeks and months, zones where the UTC date differs, and sets with groups left out. Labels
 * are checked apart, against a small language file the test writes itself.
 */
#include "app/DateBuckets.h"
#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "platform/kernel/time.h"
#include "support/DeviceTest.h"
#include "support/TimeZoneBias.h"

#include <source_location>
#include <span>
#include <string>

namespace {

constexpr LONG kUtc = 0;

// A wall-clock reading in the zone under test. The field order lets a case be written as {2026, 1,
// 28, 9, 59}, and leaving out hour and minute means midnight.
struct LocalTime {
    WORD year;
    WORD month;
    WORD day;
    WORD hour = 0;
    WORD minute = 0;
};

// January 2026 has its Mondays on the 5th, 12th, 19th and 26th.
constexpr LocalTime kWednesday28th = {.year = 2026, .month = 1, .day = 28, .hour = 10};
// The last day of the week that began on Monday the 12th, so six days lie before it in the same
// week.
constexpr LocalTime kSunday18th = {.year = 2026, .month = 1, .day = 18, .hour = 10};
constexpr LocalTime kThursday15th = {.year = 2026, .month = 1, .day = 15, .hour = 10};
// The first day of its week, so yesterday already belongs to last week.
constexpr LocalTime kMonday26th = {.year = 2026, .month = 1, .day = 26, .hour = 10};
// Its previous month, February, lies in the same year, unlike the December before the January
// dates.
constexpr LocalTime kWednesdayInMarch = {.year = 2026, .month = 3, .day = 25, .hour = 10};

// One row of a table. Rows use designated initializers, which must follow the order of these
// fields. A row that gives no zone, clock or wanted set runs in UTC on Wednesday 28 January at
// 10:00 with all groups wanted.
struct BucketCase {
    const char* name;
    LONG zone = kUtc;
    LocalTime now = kWednesday28th;
    LocalTime time;
    uint32_t wanted = kAllDateBuckets;
    DateBucket expected;
};

class DateBucketsTest : public DeviceTest {
protected:
    // Bias is the number of minutes added to local time to get UTC, so a zone ahead of UTC has a
    // negative one. The zeroed rest of the structure names no daylight saving dates, so the bias
    // holds for January and March alike. A failed ASSERT leaves only this helper, and the caller
    // goes on.
    void SetZone(LONG bias)
    {
        TIME_ZONE_INFORMATION zone{};
        zone.Bias = bias;
        ASSERT_TRUE(SetTimeZoneInformation(&zone));
    }

    // The UTC time of a local time in the zone set.
    static FILETIME Utc(const LocalTime& local)
    {
        // wDayOfWeek can stay 0 whatever the date, because SystemTimeToFileTime ignores it.
        const SYSTEMTIME fields = {.wYear = local.year,
                                   .wMonth = local.month,
                                   .wDayOfWeek = 0,
                                   .wDay = local.day,
                                   .wHour = local.hour,
                                   .wMinute = local.minute,
                                   .wSecond = 0,
                                   .wMilliseconds = 0};
        FILETIME localTime{}, utc{};
        // EXPECT is used because ASSERT returns without a value and so compiles only in a void
        // function.
        EXPECT_TRUE(SystemTimeToFileTime(&fields, &localTime));
        // In UTC+2, 13 January 01:00 becomes 12 January 23:00 here.
        EXPECT_TRUE(LocalFileTimeToFileTime(&localTime, &utc));
        return utc;
    }

    // SetSystemTime takes UTC fields, so the local reading is converted first and then split into
    // fields again.
    void SetLocalNow(const LocalTime& local)
    {
        const FILETIME utc = Utc(local);
        SYSTEMTIME fields{};
        ASSERT_TRUE(FileTimeToSystemTime(&utc, &fields));
        ASSERT_TRUE(SetSystemTime(&fields));
    }

    // The default argument is evaluated at the call, so where holds the line of the test that
    // passed the table, not a line in here.
    void CheckBuckets(std::span<const BucketCase> cases,
                      std::source_location where = std::source_location::current())
    {
        for (const BucketCase& c : cases) {
            // Adds the table's origin and the row's name to a failure, which would otherwise point
            // only at the shared EXPECT_EQ below.
            const testing::ScopedTrace trace(where.file_name(), int(where.line()), c.name);
            // Set for each row, even a UTC one, since the zone of the row before would otherwise
            // stay in force.
            SetZone(c.zone);
            SetLocalNow(c.now);
            EXPECT_EQ(GetDateBucket(Utc(c.time), c.wanted), c.expected);
        }
    }
};

} // namespace

TEST_F(DateBucketsTest, EveryGroupWantedOnAWednesday)
{
    // Weeks start on Monday: this week on the 26th, last week on the 19th, the two before on the
    // 12th and the 5th. Only the 1st to the 4th are left for this month, because the week groups
    // win over it. Pairs such as Sunday 23:59 and Monday 00:00 pin the edges to the minute. A time
    // ahead of the clock, here 3 February, counts as today. In January, last month is December of
    // the year before.
    const BucketCase cases[] = {
        {.name = "later today", .time = {2026, 1, 28, 9, 59}, .expected = kDateToday},
        {.name = "local midnight starts today", .time = {2026, 1, 28, 0, 0}, .expected = kDateToday},
        {.name = "a time ahead of the clock", .time = {2026, 2, 3, 12, 0}, .expected = kDateToday},
        {.name = "23:59 yesterday", .time = {2026, 1, 27, 23, 59}, .expected = kDateYesterday},
        {.name = "the start of yesterday", .time = {2026, 1, 27, 0, 0}, .expected = kDateYesterday},
        {.name = "Monday of this week", .time = {2026, 1, 26, 8, 0}, .expected = kDateMonday},
        {.name = "the start of the week", .time = {2026, 1, 26, 0, 0}, .expected = kDateMonday},
        {.name = "late last Sunday", .time = {2026, 1, 25, 23, 59}, .expected = kDateLastWeek},
        {.name = "last Saturday", .time = {2026, 1, 24, 12, 0}, .expected = kDateLastWeek},
        {.name = "Monday of last week", .time = {2026, 1, 19, 0, 0}, .expected = kDateLastWeek},
        {.name = "Sunday two weeks ago", .time = {2026, 1, 18, 23, 59}, .expected = kDateTwoWeeksAgo},
        {.name = "Monday two weeks ago", .time = {2026, 1, 12, 0, 0}, .expected = kDateTwoWeeksAgo},
        {.name = "Sunday three weeks ago", .time = {2026, 1, 11, 12, 0}, .expected = kDateThreeWeeksAgo},
        {.name = "Monday three weeks ago", .time = {2026, 1, 5, 0, 0}, .expected = kDateThreeWeeksAgo},
        {.name = "earlier this month", .time = {2026, 1, 4, 23, 59}, .expected = kDateThisMonth},
        {.name = "December before a January", .time = {2025, 12, 31, 12, 0}, .expected = kDateLastMonth},
        {.name = "November before a January", .time = {2025, 11, 30, 12, 0}, .expected = kDateOlder},
        {.name = "the same month a year ago", .time = {2025, 1, 28, 12, 0}, .expected = kDateOlder},
        {.name = "last month in March",
         .now = kWednesdayInMarch,
         .time = {2026, 2, 10, 12, 0},
         .expected = kDateLastMonth},
        {.name = "two months back in March",
         .now = kWednesdayInMarch,
         .time = {2026, 1, 10, 12, 0},
         .expected = kDateOlder},
    };
    CheckBuckets(cases);
}

TEST_F(DateBucketsTest, WeekdayGroupsHoldTheDaysOfThisWeekBeforeYesterday)
{
    // Seen from Sunday the 18th, Monday to Thursday have a group each and Friday shares one with
    // Saturday. Saturday the 17th is yesterday, though, which wins over the weekday. Yesterday
    // also wins over last week: on Monday the 26th, Sunday the 25th is yesterday although its week
    // is over.
    const BucketCase cases[] = {
        {.name = "Monday", .now = kSunday18th, .time = {2026, 1, 12, 12, 0}, .expected = kDateMonday},
        {.name = "Tuesday", .now = kSunday18th, .time = {2026, 1, 13, 12, 0}, .expected = kDateTuesday},
        {.name = "Wednesday", .now = kSunday18th, .time = {2026, 1, 14, 12, 0}, .expected = kDateWednesday},
        {.name = "Thursday", .now = kSunday18th, .time = {2026, 1, 15, 12, 0}, .expected = kDateThursday},
        {.name = "Friday",
         .now = kSunday18th,
         .time = {2026, 1, 16, 12, 0},
         .expected = kDateFridayOrSaturday},
        {.name = "Saturday is yesterday",
         .now = kSunday18th,
         .time = {2026, 1, 17, 12, 0},
         .expected = kDateYesterday},
        {.name = "the previous Sunday is last week",
         .now = kSunday18th,
         .time = {2026, 1, 11, 12, 0},
         .expected = kDateLastWeek},
        {.name = "the Saturday before that",
         .now = kSunday18th,
         .time = {2026, 1, 10, 12, 0},
         .expected = kDateLastWeek},
        {.name = "on Monday, Sunday is yesterday",
         .now = kMonday26th,
         .time = {2026, 1, 25, 12, 0},
         .expected = kDateYesterday},
        {.name = "on Monday, Saturday is last week",
         .now = kMonday26th,
         .time = {2026, 1, 24, 12, 0},
         .expected = kDateLastWeek},
    };
    CheckBuckets(cases);
}

// The day groups follow the local calendar, wherever UTC's day boundary falls.
TEST_F(DateBucketsTest, DaysAndMonthsAreLocal)
{
    // Each row picks a time whose UTC date differs from its local date. Tuesday the 13th 01:00 in
    // UTC+2 is Monday the 12th 23:00 in UTC, so grouping by UTC would give Monday. 31 January
    // 22:00 in UTC-5 is 1 February 03:00 in UTC, which in March would be last month instead of
    // older.
    const BucketCase cases[] = {
        {.name = "UTC+2: Tuesday 01:00 is Monday in UTC",
         .zone = kUtcPlus2,
         .now = kThursday15th,
         .time = {2026, 1, 13, 1, 0},
         .expected = kDateTuesday},
        {.name = "UTC-5: Sunday 22:00 is Monday in UTC",
         .zone = kUtcMinus5,
         .now = kThursday15th,
         .time = {2026, 1, 11, 22, 0},
         .expected = kDateLastWeek},
        {.name = "UTC+2: today 00:30 is yesterday in UTC",
         .zone = kUtcPlus2,
         .now = {2026, 1, 28, 1, 0},
         .time = {2026, 1, 28, 0, 30},
         .expected = kDateToday},
        {.name = "UTC-5: yesterday 22:00 is today in UTC",
         .zone = kUtcMinus5,
         .now = {2026, 1, 28, 10, 0},
         .time = {2026, 1, 27, 22, 0},
         .expected = kDateYesterday},
        {.name = "UTC+2: the 1st 01:00 is December in UTC",
         .zone = kUtcPlus2,
         .time = {2026, 1, 1, 1, 0},
         .expected = kDateThisMonth},
        {.name = "UTC-5: the last of January 22:00 is February in UTC",
         .zone = kUtcMinus5,
         .now = kWednesdayInMarch,
         .time = {2026, 1, 31, 22, 0},
         .expected = kDateOlder},
    };
    CheckBuckets(cases);
}

TEST_F(DateBucketsTest, TimesOfGroupsNotWantedFallIntoCoarserOnes)
{
    // Groups are bits, so a set of wanted ones is a mask. With these five cleared, a day earlier
    // in the week falls to kDateEarlierThisWeek, which the weekday groups otherwise win over.
    constexpr uint32_t kNoWeekdays = kAllDateBuckets & ~(kDateMonday | kDateTuesday | kDateWednesday |
                                                         kDateThursday | kDateFridayOrSaturday);
    // Yesterday, Tuesday the 27th, becomes kDateTuesday when its group is left out, but today
    // becomes this month and not kDateWednesday, though that bit is set. Without last month, a
    // February time seen in March is older, while a December time seen in January is still
    // expected as last month, so a result can lie outside the wanted set.
    const BucketCase cases[] = {
        {.name = "earlier this week without weekday groups",
         .time = {2026, 1, 26, 8, 0},
         .wanted = kNoWeekdays,
         .expected = kDateEarlierThisWeek},
        {.name = "earlier this week with neither",
         .time = {2026, 1, 26, 8, 0},
         .wanted = kNoWeekdays & ~kDateEarlierThisWeek,
         .expected = kDateThisMonth},
        {.name = "today without today",
         .time = {2026, 1, 28, 8, 0},
         .wanted = kAllDateBuckets & ~kDateToday,
         .expected = kDateThisMonth},
        {.name = "yesterday without yesterday",
         .time = {2026, 1, 27, 8, 0},
         .wanted = kAllDateBuckets & ~kDateYesterday,
         .expected = kDateTuesday},
        {.name = "yesterday without yesterday on a Monday",
         .now = kMonday26th,
         .time = {2026, 1, 25, 8, 0},
         .wanted = kAllDateBuckets & ~kDateYesterday,
         .expected = kDateLastWeek},
        {.name = "last week without last week",
         .time = {2026, 1, 24, 8, 0},
         .wanted = kAllDateBuckets & ~kDateLastWeek,
         .expected = kDateThisMonth},
        {.name = "December in January without last month",
         .time = {2025, 12, 15, 8, 0},
         .wanted = kAllDateBuckets & ~kDateLastMonth,
         .expected = kDateLastMonth},
        {.name = "last month in March without last month",
         .now = kWednesdayInMarch,
         .time = {2026, 2, 10, 12, 0},
         .wanted = kAllDateBuckets & ~kDateLastMonth,
         .expected = kDateOlder},
        {.name = "only the month groups",
         .time = {2026, 1, 27, 8, 0},
         .wanted = kDateThisMonth | kDateLastMonth | kDateOlder,
         .expected = kDateThisMonth},
    };
    CheckBuckets(cases);
}

TEST_F(DateBucketsTest, LabelsComeFromTheLanguageTable)
{
    // The byte order mark comes first. The loop below writes the low byte of each unit first, so
    // the file starts with FF FE, as UTF-16LE does.
    std::u16string records = u"\xFEFF";
    // Id 99 gets label A, 100 gets B and so on up to P for 114. The labels expected below put
    // today at 100 and older at 113, so 99 and 114 are neighbours that would show a lookup off by
    // one.
    for (int id = 99; id <= 114; ++id)
        records += FormatString(u"||%d|label %c||\r\n", id, char16_t(u'A' + id - 99));
    std::string bytes;
    for (char16_t unit : records) {
        bytes.push_back(char(unit & 0xFF));
        bytes.push_back(char(unit >> 8));
    }
    WriteHostFile(u"\\lang\\1033.lng", bytes);
    ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));

    EXPECT_EQ(GetDateBucketText(kDateToday), u"label B");
    EXPECT_EQ(GetDateBucketText(kDateYesterday), u"label C");
    EXPECT_EQ(GetDateBucketText(kDateEarlierThisWeek), u"label I");
    EXPECT_EQ(GetDateBucketText(kDateOlder), u"label O");
    // None of these is one group: 0 has no bit, 3 has two, and the last two are single bits that
    // stand for no group. Their text is empty.
    for (uint32_t notABucket : {0u, 3u, 0x4000u, 0x80000000u})
        EXPECT_EQ(GetDateBucketText(notABucket), u"") << notABucket;
}
