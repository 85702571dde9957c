/*
 * Checks how times and dates are turned into text by pictures, by flags and by the locale's own
 * formats. Apart from the test of the device's own clock, the cases start from kAfternoon or from
 * a changed copy of it, so the expected texts describe 5 January 2026 at 14:07:09 unless a row
 * picks another time. Accepted calls go through Time and Date and compare the whole text. Refused
 * ones go through ExpectFailure with the error they should leave.
 */
#include "LocaleTest.h"

namespace {

// Replaces only hour, minute and second; the date and the milliseconds stay those of kAfternoon.
SYSTEMTIME At(WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME time = kAfternoon;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

// The weekday field is copied along and not recomputed, so it can disagree with the new date.
// Nothing is validated either, which lets the test of invalid dates build day 0 or month 13.
SYSTEMTIME On(WORD year, WORD month, WORD day)
{
    SYSTEMTIME date = kAfternoon;
    date.wYear = year;
    date.wMonth = month;
    date.wDay = day;
    return date;
}

} // namespace

TEST_F(LocaleTest, GetTimeFormatFollowsPicturesAndFlags)
{
    const SYSTEMTIME morning = At(9, 5, 3);
    const SYSTEMTIME midnight = At(0, 30, 0);
    const struct {
        const char* name;
        LCID locale = kEnglishUs;
        // A flag that drops a part drops its separator as well: with TIME_NOSECONDS h:mm:ss tt
        // gives 2:07 PM, and TIME_NOTIMEMARKER also takes the space beside the marker, whether the
        // marker leads or ends the picture. TIME_FORCE24HOURFORMAT makes even the 12-hour hh print
        // 14.
        DWORD flags = 0;
        const SYSTEMTIME* time = &kAfternoon;
        // Null asks for the locale's own picture. In a given picture h runs to twelve, so hour 0
        // prints as 12 and hour 14 as 2, while H prints 14. A doubled quote gives one quote both
        // inside and outside quoted text, which is why h''mm prints 2'07.
        const WCHAR* format;
        std::u16string expected;
    } cases[] = {
        {.name = "12-hour", .format = u"h:mm:ss tt", .expected = u"2:07:09 PM"},
        {.name = "12-hour with leading zeros", .format = u"hh:m:s", .expected = u"02:7:9"},
        {.name = "24-hour", .format = u"HH:mm:ss", .expected = u"14:07:09"},
        {.name = "morning",
         .time = &morning,
         .format = u"h hh H HH mm ss tt",
         .expected = u"9 09 9 09 05 03 AM"},
        {.name = "midnight is twelve", .time = &midnight, .format = u"h:mm tt", .expected = u"12:30 AM"},
        {.name = "one-letter marker", .format = u"h:mmt", .expected = u"2:07P"},
        {.name = "runs longer than two read as two", .format = u"hhh:mmm", .expected = u"02:07"},
        {.name = "quoted letters", .format = u"H 'h' mm 'min'", .expected = u"14 h 07 min"},
        {.name = "doubled quote", .format = u"'It''s' h''mm", .expected = u"It's 2'07"},
        {.name = "unclosed quote runs to the end", .format = u"H 'o''clock", .expected = u"14 o'clock"},
        {.name = "other letters are literal", .format = u"H:mm 'Uhr' dMy", .expected = u"14:07 Uhr dMy"},
        {.name = "no seconds", .flags = TIME_NOSECONDS, .format = u"h:mm:ss tt", .expected = u"2:07 PM"},
        {.name = "no minutes or seconds",
         .flags = TIME_NOMINUTESORSECONDS,
         .format = u"h:mm:ss tt",
         .expected = u"2 PM"},
        {.name = "no marker", .flags = TIME_NOTIMEMARKER, .format = u"h:mm:ss tt", .expected = u"2:07:09"},
        {.name = "no leading marker", .flags = TIME_NOTIMEMARKER, .format = u"tt h:mm", .expected = u"2:07"},
        {.name = "24 hours forced",
         .flags = TIME_FORCE24HOURFORMAT,
         .format = u"hh:mm",
         .expected = u"14:07"},
        {.name = "past user overrides",
         .flags = LOCALE_NOUSEROVERRIDE,
         .format = u"HH:mm",
         .expected = u"14:07"},
        {.name = "US own picture", .format = nullptr, .expected = u"2:07:09 PM"},
        {.name = "US own picture without seconds",
         .flags = TIME_NOSECONDS,
         .format = nullptr,
         .expected = u"2:07 PM"},
        {.name = "German own picture", .locale = kGerman, .format = nullptr, .expected = u"14:07:09"},
        {.name = "German own picture without seconds",
         .locale = kGerman,
         .flags = TIME_NOSECONDS,
         .format = nullptr,
         .expected = u"14:07"},
        {.name = "German morning",
         .locale = kGerman,
         .time = &morning,
         .format = nullptr,
         .expected = u"09:05:03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Time(c.locale, c.flags, c.time, c.format), c.expected);
    }
}

TEST_F(LocaleTest, TimeMarkersAreTheLocales)
{
    // The markers are compared with what the locale itself reports, so no German text is fixed
    // here: LOCALE_S2359 belongs to the afternoon and LOCALE_S1159 to the morning.
    EXPECT_EQ(Time(kGerman, 0, &kAfternoon, u"tt"), Info(kGerman, LOCALE_S2359));
    const SYSTEMTIME morning = At(9, 0, 0);
    EXPECT_EQ(Time(kGerman, 0, &morning, u"tt"), Info(kGerman, LOCALE_S1159));
}

TEST_F(LocaleTest, GetDateFormatFollowsPicturesAndFlags)
{
    // The given weekday is wrong on purpose: the date decides it.
    SYSTEMTIME wrongWeekday = kAfternoon;
    wrongWeekday.wDayOfWeek = 4;
    // Day and month both have two digits, to show that a single d or M drops only a leading zero
    // and never a digit: 23/11.
    const SYSTEMTIME late = On(2031, 11, 23);
    // 2028 is divisible by 4, so this day exists, unlike 29 February 2026 in the test of invalid
    // dates.
    const SYSTEMTIME leapDay = On(2028, 2, 29);
    const struct {
        const char* name;
        LCID locale = kEnglishUs;
        // With neither a flag nor a picture the short date is used, so that row expects the same
        // 1/5/2026 as the one with DATE_SHORTDATE.
        DWORD flags = 0;
        const SYSTEMTIME* date = &kAfternoon;
        // One y gives the last digit of the year, yy the last two, and four or five the whole
        // year: 2026 prints as 6, 26 and 2026. Time letters such as hh are plain text in a date
        // picture. The Polish month name depends on its neighbours: stycznia beside a day number,
        // styczeń without one.
        const WCHAR* format;
        std::u16string expected;
    } cases[] = {
        {.name = "numbers", .format = u"d/M/yy", .expected = u"5/1/26"},
        {.name = "numbers with leading zeros", .format = u"dd.MM.yyyy", .expected = u"05.01.2026"},
        {.name = "two-digit numbers", .date = &late, .format = u"d/M/y", .expected = u"23/11/1"},
        {.name = "leap day",
         .date = &leapDay,
         .format = u"yyyy-MM-dd dddd",
         .expected = u"2028-02-29 Tuesday"},
        {.name = "last digit of the year", .format = u"y", .expected = u"6"},
        {.name = "five letters of year read as four", .format = u"yyyyy", .expected = u"2026"},
        {.name = "names", .format = u"ddd, MMM d", .expected = u"Mon, Jan 5"},
        {.name = "full names", .format = u"dddd, MMMM dd, yyyy", .expected = u"Monday, January 05, 2026"},
        {.name = "weekday from the date", .date = &wrongWeekday, .format = u"dddd", .expected = u"Monday"},
        {.name = "era", .format = u"gg yyyy", .expected = u"AD 2026"},
        {.name = "quoted letters", .format = u"'Today is' dddd", .expected = u"Today is Monday"},
        {.name = "other letters are literal", .format = u"d. MMMM, hh:mm", .expected = u"5. January, hh:mm"},
        {.name = "US short date", .flags = DATE_SHORTDATE, .format = nullptr, .expected = u"1/5/2026"},
        {.name = "short date by default", .format = nullptr, .expected = u"1/5/2026"},
        {.name = "US long date",
         .flags = DATE_LONGDATE,
         .format = nullptr,
         .expected = u"Monday, January 5, 2026"},
        {.name = "German short date",
         .locale = kGerman,
         .flags = DATE_SHORTDATE,
         .format = nullptr,
         .expected = u"05.01.2026"},
        {.name = "German long date",
         .locale = kGerman,
         .flags = DATE_LONGDATE,
         .format = nullptr,
         .expected = u"Montag, 5. Januar 2026"},
        {.name = "German names", .locale = kGerman, .format = u"dddd MMMM", .expected = u"Montag Januar"},
        {.name = "Japanese long date",
         .locale = 1041,
         .flags = DATE_LONGDATE,
         .format = nullptr,
         .expected = u"2026年1月5日月曜日"},
        {.name = "Spanish long date",
         .locale = 0x0C0A,
         .flags = DATE_LONGDATE,
         .format = nullptr,
         .expected = u"lunes, 5 de enero de 2026"},
        {.name = "Polish month next to a day",
         .locale = 1045,
         .format = u"d MMMM",
         .expected = u"5 stycznia"},
        {.name = "Polish month alone", .locale = 1045, .format = u"MMMM yyyy", .expected = u"styczeń 2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Date(c.locale, c.flags, c.date, c.format), c.expected);
    }
}

TEST_F(LocaleTest, WithoutATimeTheDevicesLocalTimeIsFormatted)
{
    // The virtual device starts at 2026-01-05 09:00:00 in UTC.
    EXPECT_EQ(Time(kEnglishUs, 0, nullptr, u"HH:mm:ss"), u"09:00:00");
    EXPECT_EQ(Date(kEnglishUs, 0, nullptr, u"yyyy-MM-dd dddd"), u"2026-01-05 Monday");
    // In milliseconds. The 15 hours lead from 09:00:00 exactly to midnight and the 61 seconds on
    // to 00:01:01, so a single step shows the time wrapping while the date and the weekday move on
    // by one.
    AdvanceClock(15 * 3600 * 1000 + 61 * 1000);
    EXPECT_EQ(Time(kEnglishUs, 0, nullptr, u"HH:mm:ss"), u"00:01:01");
    EXPECT_EQ(Date(kEnglishUs, 0, nullptr, u"yyyy-MM-dd dddd"), u"2026-01-06 Tuesday");
}

TEST_F(LocaleTest, InvalidTimesAndDatesFailAsInvalidParameters)
{
    // Each copy gets one field set to the first value past its range and keeps the others valid,
    // so a failure belongs to that field alone.
    SYSTEMTIME hour = kAfternoon, minute = kAfternoon, second = kAfternoon, milliseconds = kAfternoon;
    hour.wHour = 24;
    minute.wMinute = 60;
    second.wSecond = 60;
    milliseconds.wMilliseconds = 1000;
    for (const SYSTEMTIME& time : {hour, minute, second, milliseconds}) {
        SCOPED_TRACE(testing::Message() << time.wHour << ':' << time.wMinute << ':' << time.wSecond << '.'
                                        << time.wMilliseconds);
        // The picture prints only the hour, yet a minute, second or millisecond out of range must
        // fail as well: the whole time is validated, whatever the picture uses.
        ExpectFailure(
            [&](LPWSTR text, int size) { return GetTimeFormatW(kEnglishUs, 0, &time, u"H", text, size); },
            ERROR_INVALID_PARAMETER);
    }
    // The last valid day depends on month and year: 2026 is no leap year, so February ends at 28,
    // and April ends at 30. The last row is the day just before 1601, where the accepted years
    // begin.
    const struct {
        const char* name;
        SYSTEMTIME date;
    } dates[] = {
        {.name = "month 0", .date = On(2026, 0, 1)},
        {.name = "month 13", .date = On(2026, 13, 1)},
        {.name = "day 0", .date = On(2026, 1, 0)},
        {.name = "no leap day", .date = On(2026, 2, 29)},
        {.name = "day 31 of a short month", .date = On(2026, 4, 31)},
        {.name = "before 1601", .date = On(1600, 12, 31)},
    };
    for (const auto& d : dates) {
        SCOPED_TRACE(d.name);
        // Only the day would be printed, but the month and the year have to be valid too.
        ExpectFailure(
            [&](LPWSTR text, int size) { return GetDateFormatW(kEnglishUs, 0, &d.date, u"d", text, size); },
            ERROR_INVALID_PARAMETER);
    }
}

TEST_F(LocaleTest, DatesIgnoreTheTimeOfDay)
{
    SYSTEMTIME date = kAfternoon;
    // Time formatting refuses even hour 24, as the test above shows, but a date call does not look
    // at the hour.
    date.wHour = 99;
    EXPECT_EQ(Date(kEnglishUs, 0, &date, u"d"), u"5");
}

TEST_F(LocaleTest, ConflictingOrUnknownFormatFlagsFailAsInvalidFlags)
{
    // Each call gets the valid kAfternoon, so only the flags can cause the failure. A picture
    // excludes DATE_SHORTDATE and DATE_LONGDATE because each of them already chooses a format, and
    // the two date flags exclude each other for the same reason.
    const struct {
        const char* name;
        TextCall call;
    } cases[] = {
        {.name = "unknown time flag",
         .call = [](LPWSTR text,
                    int size) { return GetTimeFormatW(kEnglishUs, 0x10, &kAfternoon, nullptr, text, size); }},
        {.name = "date flag for a time",
         .call = [](LPWSTR text,
                    int size) { return GetTimeFormatW(kEnglishUs, 0x20, &kAfternoon, u"H", text, size); }},
        {.name = "short and long date",
         .call =
             [](LPWSTR text, int size) {
                 return GetDateFormatW(kEnglishUs, DATE_SHORTDATE | DATE_LONGDATE, &kAfternoon, nullptr, text,
                                       size);
             }},
        {.name = "picture and short date",
         .call =
             [](LPWSTR text, int size) {
                 return GetDateFormatW(kEnglishUs, DATE_SHORTDATE, &kAfternoon, u"d", text, size);
             }},
        {.name = "picture and long date",
         .call =
             [](LPWSTR text, int size) {
                 return GetDateFormatW(kEnglishUs, DATE_LONGDATE, &kAfternoon, u"d", text, size);
             }},
        {.name = "unknown date flag",
         .call =
             [](LPWSTR text, int size) {
                 return GetDateFormatW(kEnglishUs, 0x100, &kAfternoon, nullptr, text, size);
             }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFailure(c.call, ERROR_INVALID_FLAGS);
    }
}
