/*
 * Checks what GetLocaleInfoW answers for names, separators and date and time pictures, and how
 * those answers follow three device settings: the UI language, the user locale and the list of
 * installed locales. Expected texts are read through Info, which also tests the
 * ask-for-size-then-fill protocol, while refused calls go through ExpectFailure, which also
 * demands an untouched buffer. A test that depends on a setting changes it before its first query.
 */
#include "LocaleTest.h"

#include "platform/device/DeviceSettings.h"

// Runs under the default English UI language, which is why LOCALE_SLANGUAGE for German gives
// "German (Germany)" while LOCALE_SNATIVELANGNAME gives "Deutsch".
TEST_F(LocaleTest, GetLocaleInfoDescribesTheLocale)
{
    // LOCALE_ILANGUAGE is the language id as four lowercase hex digits padded with zeros: 1031 is
    // 0x0407, so "0407", and the 0x0C0A row is there because its digits include letters. The last
    // row ORs LOCALE_NOUSEROVERRIDE into the type, so the flag has to be split off before the type
    // is looked up.
    const struct {
        const char* name;
        LCID locale;
        LCTYPE type;
        std::u16string expected;
    } cases[] = {
        {.name = "US name",
         .locale = kEnglishUs,
         .type = LOCALE_SLANGUAGE,
         .expected = u"English (United States)"},
        {.name = "German name in English",
         .locale = kGerman,
         .type = LOCALE_SLANGUAGE,
         .expected = u"German (Germany)"},
        {.name = "English language", .locale = kGerman, .type = LOCALE_SENGLANGUAGE, .expected = u"German"},
        {.name = "native language",
         .locale = kGerman,
         .type = LOCALE_SNATIVELANGNAME,
         .expected = u"Deutsch"},
        {.name = "country", .locale = kGerman, .type = LOCALE_SCOUNTRY, .expected = u"Germany"},
        {.name = "English country",
         .locale = kEnglishUs,
         .type = LOCALE_SENGCOUNTRY,
         .expected = u"United States"},
        {.name = "language id", .locale = kGerman, .type = LOCALE_ILANGUAGE, .expected = u"0407"},
        {.name = "language id in lowercase hex",
         .locale = 0x0C0A,
         .type = LOCALE_ILANGUAGE,
         .expected = u"0c0a"},
        {.name = "abbreviated language",
         .locale = kEnglishUs,
         .type = LOCALE_SABBREVLANGNAME,
         .expected = u"ENU"},
        {.name = "US decimal", .locale = kEnglishUs, .type = LOCALE_SDECIMAL, .expected = u"."},
        {.name = "US thousands", .locale = kEnglishUs, .type = LOCALE_STHOUSAND, .expected = u","},
        {.name = "German decimal", .locale = kGerman, .type = LOCALE_SDECIMAL, .expected = u","},
        {.name = "German thousands", .locale = kGerman, .type = LOCALE_STHOUSAND, .expected = u"."},
        {.name = "US date separator", .locale = kEnglishUs, .type = LOCALE_SDATE, .expected = u"/"},
        {.name = "German date separator", .locale = kGerman, .type = LOCALE_SDATE, .expected = u"."},
        {.name = "time separator", .locale = kGerman, .type = LOCALE_STIME, .expected = u":"},
        {.name = "AM", .locale = kEnglishUs, .type = LOCALE_S1159, .expected = u"AM"},
        {.name = "PM", .locale = kEnglishUs, .type = LOCALE_S2359, .expected = u"PM"},
        {.name = "past user overrides",
         .locale = kGerman,
         .type = LOCALE_SENGLANGUAGE | LOCALE_NOUSEROVERRIDE,
         .expected = u"German"},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ does not end the loop, so several rows can fail in one run and the trace tells
        // them apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Info(c.locale, c.type), c.expected);
    }
}

// In a picture h counts to 12 and H to 24, tt is the AM/PM mark, and a doubled letter pads with a
// zero. LOCALE_ITIME is the same clock choice as a digit, "0" for 12 hours and "1" for 24. Text in
// single quotes is copied literally, so the Japanese year, month and day characters are quoted
// while the dddd after the last quote still stands for the weekday.
TEST_F(LocaleTest, LocalePicturesAreInThePlatformsPictureLanguage)
{
    const struct {
        const char* name;
        LCID locale;
        LCTYPE type;
        std::u16string expected;
    } cases[] = {
        {.name = "US time", .locale = kEnglishUs, .type = LOCALE_STIMEFORMAT, .expected = u"h:mm:ss tt"},
        {.name = "German time", .locale = kGerman, .type = LOCALE_STIMEFORMAT, .expected = u"HH:mm:ss"},
        {.name = "US 12-hour clock", .locale = kEnglishUs, .type = LOCALE_ITIME, .expected = u"0"},
        {.name = "German 24-hour clock", .locale = kGerman, .type = LOCALE_ITIME, .expected = u"1"},
        {.name = "US short date widened to four digits",
         .locale = kEnglishUs,
         .type = LOCALE_SSHORTDATE,
         .expected = u"M/d/yyyy"},
        {.name = "German short date widened to four digits",
         .locale = kGerman,
         .type = LOCALE_SSHORTDATE,
         .expected = u"dd.MM.yyyy"},
        {.name = "US long date",
         .locale = kEnglishUs,
         .type = LOCALE_SLONGDATE,
         .expected = u"dddd, MMMM d, yyyy"},
        {.name = "German long date",
         .locale = kGerman,
         .type = LOCALE_SLONGDATE,
         .expected = u"dddd, d. MMMM yyyy"},
        {.name = "Japanese long date quotes its literal text",
         .locale = 1041,
         .type = LOCALE_SLONGDATE,
         .expected = u"yyyy'年'M'月'd'日'dddd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Info(c.locale, c.type), c.expected);
    }
}

// Checks rules that hold between the answers instead of fixed texts, so a locale can be added to
// the list without working out its pictures by hand.
TEST_F(LocaleTest, EveryLocalesPicturesHaveFullYearsAndItsClockKind)
{
    for (const LCID locale :
         {kEnglishUs, kGerman, LCID(2057), LCID(1036), LCID(1041), LCID(1042), LCID(1049), LCID(0x0C0A)}) {
        SCOPED_TRACE(locale);
        for (const LCTYPE type : {LOCALE_SSHORTDATE, LOCALE_SLONGDATE}) {
            const std::u16string picture = Info(locale, type);
            // The two searches together pin the year at four letters: a run of five would satisfy
            // the first one, and the second rejects it.
            EXPECT_NE(picture.find(u"yyyy"), std::u16string::npos) << testing::PrintToString(picture);
            EXPECT_EQ(picture.find(u"yyyyy"), std::u16string::npos) << testing::PrintToString(picture);
        }
        const std::u16string time = Info(locale, LOCALE_STIMEFORMAT);
        // The time picture decides which clock the locale has, and the other answers must agree
        // with it. "h:mm:ss tt" has no H, so LOCALE_ITIME must be "0" and both h and tt must be
        // present; "HH:mm:ss" needs "1" and neither of them.
        const bool twentyFour = time.find(u'H') != std::u16string::npos;
        EXPECT_EQ(Info(locale, LOCALE_ITIME), twentyFour ? u"1" : u"0");
        EXPECT_EQ(time.find(u'h') == std::u16string::npos, twentyFour) << testing::PrintToString(time);
        EXPECT_EQ(time.find(u"tt") != std::u16string::npos, !twentyFour) << testing::PrintToString(time);
    }
}

TEST_F(LocaleTest, LanguageNamesFollowTheDevicesUiLanguage)
{
    // The locale asked about stays US English; just the language of the answer moves. The
    // LOCALE_SENG types name things in English whatever the UI language is.
    device().settings().SetUiLanguage(kGerman);
    EXPECT_EQ(Info(kEnglishUs, LOCALE_SLANGUAGE), u"Englisch (Vereinigte Staaten)");
    EXPECT_EQ(Info(kEnglishUs, LOCALE_SCOUNTRY), u"Vereinigte Staaten");
    EXPECT_EQ(Info(kEnglishUs, LOCALE_SENGLANGUAGE), u"English");
    EXPECT_EQ(Info(kEnglishUs, LOCALE_SENGCOUNTRY), u"United States");
}

TEST_F(LocaleTest, DefaultLocalesAreTheDevicesUserLocale)
{
    // The two settings get different values on purpose: if a function read the UI language in
    // place of the user locale, or the reverse, equal values would hide it.
    device().settings().SetUserLocale(kGerman);
    device().settings().SetUiLanguage(kEnglishUs);
    // An LCID of 0 must resolve like the two named defaults.
    for (const LCID locale : {LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT, LCID(0)}) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(Info(locale, LOCALE_ILANGUAGE), u"0407");
        EXPECT_EQ(Info(locale, LOCALE_STIMEFORMAT), u"HH:mm:ss");
    }
    // The system functions answer from the same settings as the user ones, so one change moves
    // both.
    EXPECT_EQ(GetUserDefaultLCID(), kGerman);
    EXPECT_EQ(GetSystemDefaultLCID(), kGerman);
    EXPECT_EQ(GetUserDefaultLangID(), kGerman);
    EXPECT_EQ(GetUserDefaultUILanguage(), kEnglishUs);
    EXPECT_EQ(GetSystemDefaultUILanguage(), kEnglishUs);
}

// An LCID holds the language id in its low 16 bits and the sort order above them. 0x10407 is sort
// order 1 with language 0x0407, and the language id function must return 0x0407, which is 1031,
// alone.
TEST_F(LocaleTest, UserDefaultLangIdLeavesOutTheSortOrder)
{
    device().settings().SetUserLocale(0x10407);
    EXPECT_EQ(GetUserDefaultLCID(), 0x10407u);
    EXPECT_EQ(GetUserDefaultLangID(), kGerman);
}

TEST_F(LocaleTest, LocalesTheDeviceLacksFailAsInvalidParameters)
{
    device().settings().SetInstalledLocales({kEnglishUs});
    const SYSTEMTIME time = kAfternoon;
    // 0x0009 is the primary language English with no region, while the installed US English is
    // 0x0409. They share the primary language, so a lookup that compared just that part would
    // wrongly find a match.
    const struct {
        const char* name;
        LCID locale;
    } missing[] = {
        {.name = "not installed", .locale = kGerman},
        {.name = "unknown to ICU", .locale = 0x00FF},
        {.name = "neutral English is not the installed US English", .locale = 0x0009},
    };
    for (const auto& m : missing) {
        SCOPED_TRACE(m.name);
        const LCID locale = m.locale;
        ExpectFailure(
            [&](LPWSTR data, int size) { return GetLocaleInfoW(locale, LOCALE_SLANGUAGE, data, size); },
            ERROR_INVALID_PARAMETER);
        ExpectFailure(
            [&](LPWSTR text, int size) { return GetTimeFormatW(locale, 0, &time, nullptr, text, size); },
            ERROR_INVALID_PARAMETER);
        ExpectFailure(
            [&](LPWSTR text, int size) { return GetDateFormatW(locale, 0, &time, nullptr, text, size); },
            ERROR_INVALID_PARAMETER);
        ExpectFailure([&](LPWSTR text,
                          int size) { return LCMapStringW(locale, LCMAP_UPPERCASE, u"a", -1, text, size); },
                      ERROR_INVALID_PARAMETER);
        // CompareStringW writes no text, so ExpectFailure cannot drive it. Its successful results
        // start at 1, which leaves 0 to mean failure, and the preset last error shows that the
        // call itself set the code.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(CompareStringW(locale, 0, u"a", -1, u"b", -1), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // The installed locale must still answer, so the failures above come from the locales asked
    // for and not from a list that lost everything.
    EXPECT_EQ(Info(kEnglishUs, LOCALE_SLANGUAGE), u"English (United States)");
}

TEST_F(LocaleTest, AUserLocaleTheDeviceLacksFailsThroughTheDefaults)
{
    device().settings().SetInstalledLocales({kEnglishUs});
    // The default is first resolved to the user locale and then held against the installed list,
    // so LOCALE_USER_DEFAULT gets no exemption from that check.
    device().settings().SetUserLocale(kGerman);
    ExpectFailure([](LPWSTR data,
                     int size) { return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLANGUAGE, data, size); },
                  ERROR_INVALID_PARAMETER);
}

// The installed list is matched by language id without the sort order, so installing 0x0407 also
// covers 0x10407.
TEST_F(LocaleTest, AnotherSortOrderOfAnInstalledLocaleIsInstalled)
{
    device().settings().SetInstalledLocales({kGerman});
    EXPECT_EQ(Info(0x10407, LOCALE_SENGLANGUAGE), u"German");
}

TEST_F(LocaleTest, UnknownInformationFailsAsInvalidFlags)
{
    // The locale is installed here, so the type is the one thing to refuse, and the error must be
    // the one for flags, not the one for parameters.
    for (const LCTYPE type : {LCTYPE(0), LCTYPE(0x0005), LCTYPE(0x7777)}) {
        SCOPED_TRACE(type);
        ExpectFailure([&](LPWSTR data, int size) { return GetLocaleInfoW(kEnglishUs, type, data, size); },
                      ERROR_INVALID_FLAGS);
    }
}
