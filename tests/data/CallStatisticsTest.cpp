/*
 * Checks how the history is summed into counts and seconds for all calls, this month, last month,
 * this week and today. The fixture sets a time zone away from UTC, and tests give times in local
 * terms that are converted to UTC for the clock and the entries. Calls go straight into the
 * history, without the platform's log or a cache file. Each test sets the clock, adds calls and
 * compares the computed statistics with counts worked out by hand.
 */
#include "CallLogTest.h"
#include "support/TimeZoneBias.h"

#include <gtest/gtest.h>

namespace {

// A moment on the local clock to the minute; a time given by date alone means midnight.
struct LocalTime {
    WORD year;
    WORD month;
    WORD day;
    WORD hour = 0;
    WORD minute = 0;
};

class CallStatisticsTest : public CallLogTest {
protected:
    void SetUp() override
    {
        CallLogTest::SetUp();
        // The zone must be set before Utc is used, as that conversion reads it. With local time
        // ahead of UTC, a call just after local midnight still has the previous day's date in UTC,
        // which is how the cases tell local periods from UTC ones.
        TIME_ZONE_INFORMATION zone{.Bias = kUtcPlus2};
        ASSERT_TRUE(SetTimeZoneInformation(&zone));
    }

    // Goes from date fields to a local FILETIME and from there to UTC by the device's current
    // zone. The day of the week stays 0, which SystemTimeToFileTime ignores.
    static FILETIME Utc(const LocalTime& local)
    {
        const SYSTEMTIME fields = {.wYear = local.year,
                                   .wMonth = local.month,
                                   .wDay = local.day,
                                   .wHour = local.hour,
                                   .wMinute = local.minute};
        FILETIME localTime{}, utc{};
        EXPECT_TRUE(SystemTimeToFileTime(&fields, &localTime));
        EXPECT_TRUE(LocalFileTimeToFileTime(&localTime, &utc));
        return utc;
    }

    // The system clock is kept in UTC, so the local time is converted before it is set.
    void SetLocalNow(const LocalTime& local)
    {
        const FILETIME utc = Utc(local);
        SYSTEMTIME fields{};
        ASSERT_TRUE(FileTimeToSystemTime(&utc, &fields));
        ASSERT_TRUE(SetSystemTime(&fields));
    }

    // Adds a call with neither number nor record id, since the statistics tests depend on kind and
    // times alone. The history takes over the entry.
    void AddCall(CallKind kind, const LocalTime& start, int64_t seconds)
    {
        auto entry = std::make_unique<CallLogEntry>();
        entry->Kind = kind;
        entry->StartTime = Utc(start);
        // The sum is done in signed numbers so that a length below zero works: -60 puts the end
        // one minute before the start.
        entry->EndTime =
            AsFileTime(uint64_t(int64_t(AsUnits(entry->StartTime)) + seconds * int64_t(kSecond)));
        // The check for duplicates is off because these entries have nothing but kind and times to
        // tell them apart.
        ASSERT_NE(CallLogDatabase::AddCall(std::move(entry), CallLogDatabase::DuplicateCheck::Off), nullptr);
    }
};

} // namespace

TEST_F(CallStatisticsTest, CountsEachCallInTheLocalPeriodsItFallsIn)
{
    // Each case holds a single call near the edge of a period. Sunday 25 January falls outside the
    // week of Wednesday the 28th, so weeks begin on Monday. December seen from January needs the
    // year to step back with the month, and the call of January 2025 shows that the month number
    // alone is not enough.
    const struct {
        const char* name;
        LocalTime now;
        CallKind kind;
        LocalTime start;
        int64_t seconds;
        // Which blocks count it: this month, last month, this week, today.
        bool thisMonth, lastMonth, thisWeek, today;
    } cases[] = {
        {"a missed call just after local midnight",
         {2026, 1, 28, 10},
         CallKind::Missed,
         {2026, 1, 28, 0, 5},
         0,
         true,
         false,
         true,
         true},
        {"an incoming call of 90 s yesterday",
         {2026, 1, 28, 10},
         CallKind::Incoming,
         {2026, 1, 27, 12},
         90,
         true,
         false,
         true,
         false},
        {"an outgoing call just before local midnight on Sunday",
         {2026, 1, 28, 10},
         CallKind::Outgoing,
         {2026, 1, 25, 23, 59},
         30,
         true,
         false,
         false,
         false},
        {"December while now is January",
         {2026, 1, 28, 10},
         CallKind::Incoming,
         {2025, 12, 31, 23, 30},
         60,
         false,
         true,
         false,
         false},
        {"last month in March",
         {2026, 3, 4, 10},
         CallKind::Outgoing,
         {2026, 2, 14, 9},
         61,
         false,
         true,
         false,
         false},
        {"a year ago",
         {2026, 1, 28, 10},
         CallKind::Outgoing,
         {2025, 1, 28, 9},
         61,
         false,
         false,
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion inside SetLocalNow leaves just that function; this wrapper ends the
        // test too, so no case runs with the clock of the one before.
        ASSERT_NO_FATAL_FAILURE(SetLocalNow(c.now));
        // The history outlives a case, so it is emptied first. The first entry is fetched anew on
        // each pass because the removal invalidates the last one.
        while (!CallLogDatabase::Calls().empty())
            CallLogDatabase::RemoveEntry(CallLogDatabase::Calls().begin()->get());
        AddCall(c.kind, c.start, c.seconds);

        const CallStatistics statistics = CallLogDatabase::ComputeStatistics();

        // Fields not named stay at their defaults, so the comparison also fails if the call is
        // counted under a second kind.
        CallCounts counted;
        const DWORD seconds = DWORD(c.seconds);
        switch (c.kind) {
        case CallKind::Missed:
            counted.missedCount = 1;
            break;
        case CallKind::Incoming:
            counted = {.incomingCount = 1, .incomingSeconds = seconds};
            break;
        case CallKind::Outgoing:
            counted = {.outgoingCount = 1, .outgoingSeconds = seconds};
            break;
        }
        const CallCounts none;
        // The total has no period, so even the call of a year ago is counted here.
        EXPECT_EQ(statistics.all, counted);
        EXPECT_EQ(statistics.thisMonth, c.thisMonth ? counted : none);
        EXPECT_EQ(statistics.lastMonth, c.lastMonth ? counted : none);
        EXPECT_EQ(statistics.thisWeek, c.thisWeek ? counted : none);
        EXPECT_EQ(statistics.today, c.today ? counted : none);
    }
}

TEST_F(CallStatisticsTest, AddsWholeSecondsOfEveryCall)
{
    SetLocalNow({2026, 1, 28, 10});
    AddCall(CallKind::Incoming, {2026, 1, 28, 9}, 3725);
    AddCall(CallKind::Incoming, {2026, 1, 28, 8}, -60);
    // 25 hours are 90,000 s. The call starts today and ends tomorrow, and today's block still
    // takes its full length, as the start decides the period.
    AddCall(CallKind::Incoming, {2026, 1, 28, 7}, 25 * 3600);
    AddCall(CallKind::Outgoing, {2026, 1, 28, 6}, 15);
    // The 40 s of a missed call appear in no sum; just its count goes up.
    AddCall(CallKind::Missed, {2026, 1, 28, 5}, 40);

    const CallStatistics statistics = CallLogDatabase::ComputeStatistics();

    // Incoming seconds come to 3725 + 0 + 90000 = 93725. The call of negative length adds nothing
    // to the seconds but is still one of the three counted.
    const CallCounts expected{.incomingCount = 3,
                              .incomingSeconds = 3725 + 0 + 90000,
                              .outgoingCount = 1,
                              .outgoingSeconds = 15,
                              .missedCount = 1};
    EXPECT_EQ(statistics.all, expected) << "a negative length counts 0 and a day-long call all its hours";
    EXPECT_EQ(statistics.today, expected);
}
