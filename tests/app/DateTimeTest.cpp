/*
 * Checks the helpers for the current time, elapsed time, local days, formatting and the 12-hour
 * clock, starting from a fixed instant. Times are written as kStart plus hours and minutes, so the
 * expected values can be worked out by hand, and SetZone decides how they turn into local time.
 * The choice between a 12-hour and a 24-hour clock is made once and then kept, so the tests of
 * that choice run in a fresh process.
 */
#include "app/DateTime.h"
#include "FreshProcess.h"
#include "platform/device/DeviceSettings.h"
#include "platform/kernel/time.h"
#include "support/DeviceTest.h"
#include "support/TimeZoneBias.h"

namespace {

// 2026-01-05 09:00:00 UTC, where every test's clock starts.
constexpr uint64_t kStart = 134120772000000000ull;
// FILETIME counts units of 100 nanoseconds, 10,000,000 to a second, so an hour is 3600 times that.
constexpr uint64_t kHour = 36000000000ull;
constexpr uint64_t kMinute = 600000000ull;

class DateTimeTest : public DeviceTest {
protected:
    // Local time is UTC minus Bias minutes.
    void SetZone(LONG bias)
    {
        TIME_ZONE_INFORMATION zone{};
        zone.Bias = bias;
        ASSERT_TRUE(SetTimeZoneInformation(&zone));
    }

    // read has to be the first in its process to ask for the clock kind, or it could get an answer
    // kept from an earlier test. The tests set the locale before they call this.
    template <typename Read> void ExpectOnFirstRead(Read read, std::u16string_view expected)
    {
        ExpectInFreshProcess(
            read, [this] { TearDown(); }, expected);
    }
    // The program's choice of clock as text, for a check in a child process.
    static std::u16string ClockKind() { return IsTwelveHourClock() ? u"12-hour" : u"24-hour"; }
};

} // namespace

TEST_F(DateTimeTest, CurrentTimesFollowTheZone)
{
    SetZone(kUtcPlus2);
    EXPECT_EQ(FileTimeToU64(GetCurrentFileTime(TimeBase::Utc)), kStart);
    EXPECT_EQ(FileTimeToU64(GetCurrentFileTime(TimeBase::Local)), kStart + 2 * kHour);
    const SYSTEMTIME local = GetLocalSystemTime();
    EXPECT_EQ(local.wYear, 2026);
    EXPECT_EQ(local.wMonth, 1);
    EXPECT_EQ(local.wDay, 5);
    EXPECT_EQ(local.wHour, 11);
    // SYSTEMTIME counts the days of the week from Sunday as 0, so Monday is 1.
    EXPECT_EQ(local.wDayOfWeek, 1);
}

TEST_F(DateTimeTest, ElapsedTimeIsNeverNegative)
{
    const FILETIME start = GetCurrentFileTime(TimeBase::Utc);
    EXPECT_EQ(GetElapsedFileTime(start), 0u);
    AdvanceClock(1500);
    // The clock moved 1500 milliseconds, which are 15,000,000 units of 100 nanoseconds.
    EXPECT_EQ(GetElapsedFileTime(start), 15000000u);
    // This start lies one unit ahead of the clock. A plain unsigned subtraction would wrap round
    // to a huge number.
    EXPECT_EQ(GetElapsedFileTime(U64ToFileTime(kStart + 15000001)), 0u);
    EXPECT_EQ(GetElapsedFileTime(U64ToFileTime(0)), kStart + 15000000);
}

TEST_F(DateTimeTest, SameLocalDayComparesLocalDates)
{
    // Offsets count from Monday 09:00 UTC. In the first row 21:30 and 22:30 UTC are 23:30 and
    // 00:30 in UTC+2, so two days. In the second 19:00 and 02:00 UTC are 14:00 and 21:00 in UTC-5,
    // so one day. The last row compares a time with itself and still expects false, because a time
    // out of range has no local day.
    const struct {
        const char* name;
        LONG zone;
        uint64_t a;
        uint64_t b;
        bool expected;
    } cases[] = {
        {.name = "UTC+2: one UTC day, two local days",
         .zone = kUtcPlus2,
         .a = kStart + 12 * kHour + 30 * kMinute,
         .b = kStart + 13 * kHour + 30 * kMinute,
         .expected = false},
        {.name = "UTC-5: two UTC days, one local day",
         .zone = kUtcMinus5,
         .a = kStart + 10 * kHour,
         .b = kStart + 17 * kHour,
         .expected = true},
        {.name = "UTC-5: the last and first minute of a local day",
         .zone = kUtcMinus5,
         .a = kStart + 19 * kHour + 59 * kMinute,
         .b = kStart + 20 * kHour,
         .expected = false},
        {.name = "a time past the platform's range",
         .zone = kUtcPlus2,
         .a = 0x8000000000000000ull,
         .b = 0x8000000000000000ull,
         .expected = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetZone(c.zone);
        EXPECT_EQ(IsSameLocalDay(U64ToFileTime(c.a), U64ToFileTime(c.b)), c.expected);
    }
}

TEST_F(DateTimeTest, TimesAndDatesAreFormattedInLocalTime)
{
    device().settings().SetUserLocale(1033);
    SetZone(kUtcPlus2);
    // 22:30 UTC on Monday is 00:30 on Tuesday in UTC+2.
    const FILETIME lateMonday = U64ToFileTime(kStart + 13 * kHour + 30 * kMinute + 45 * 10000000ull);
    EXPECT_EQ(FormatLocalTime(lateMonday), u"12:30 AM");
    EXPECT_EQ(FormatLocalDate(lateMonday, DateStyle::Short, TimeBase::Utc), u"1/6/2026");
    EXPECT_EQ(FormatLocalDate(lateMonday, DateStyle::Long, TimeBase::Utc), u"Tuesday, January 6, 2026");
    // TimeBase::Local marks the value as local already, so it is not shifted and the date stays
    // the 5th.
    EXPECT_EQ(FormatLocalDate(lateMonday, DateStyle::Short, TimeBase::Local), u"1/5/2026");

    const FILETIME outOfRange = U64ToFileTime(0x8000000000000000ull);
    EXPECT_EQ(FormatLocalTime(outOfRange), u"");
    EXPECT_EQ(FormatLocalDate(outOfRange, DateStyle::Long, TimeBase::Local), u"");
}

TEST_F(DateTimeTest, TwelveHourPictures)
{
    // An h outside quotes makes a picture 12-hour, wherever the tt marker stands, and H does not.
    // Quoted text does not count, and two quotes in a row inside it stand for one quote, so 'o''h'
    // is a single literal.
    const struct {
        const char* name;
        std::u16string_view picture;
        bool expected;
    } cases[] = {
        {.name = "US", .picture = u"h:mm:ss tt", .expected = true},
        {.name = "padded 12-hour", .picture = u"hh:mm:ss tt", .expected = true},
        {.name = "marker first", .picture = u"tt h:mm:ss", .expected = true},
        {.name = "24-hour", .picture = u"HH:mm:ss", .expected = false},
        {.name = "24-hour without a leading zero", .picture = u"H:mm:ss", .expected = false},
        {.name = "h as a quoted literal", .picture = u"HH 'h' mm", .expected = false},
        {.name = "escaped quote inside a literal", .picture = u"'o''h' H:mm", .expected = false},
        {.name = "after a closed literal", .picture = u"'at' h:mm", .expected = true},
        {.name = "empty", .picture = u"", .expected = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsTwelveHourPicture(c.picture), c.expected);
    }
}

TEST_F(DateTimeTest, TwelveHourClockIsDecidedOnceFromTheUsersFormat)
{
    device().settings().SetUserLocale(1033);
    ExpectOnFirstRead(
        [this] {
            // Kept in a statement of its own so that it is read before the locale changes.
            const std::u16string first = ClockKind();
            device().settings().SetUserLocale(1031);
            return first + u" then " + ClockKind();
        },
        u"12-hour then 12-hour");
}

// Comparing a sample time formatted two ways would take "9.00.00" for a
// 12-hour clock.
TEST_F(DateTimeTest, TwentyFourHourFormatWithoutLeadingZeroIsNotTwelveHour)
{
    device().settings().SetUserLocale(1035);
    ExpectOnFirstRead(ClockKind, u"24-hour");
}
