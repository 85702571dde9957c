#include "app/LanguageTable.h"
#include "support/DeviceTest.h"

#include <gmock/gmock.h>

#include <filesystem>

using LanguageTableTest = DeviceTest;

TEST_F(LanguageTableTest, GrammarOfRecords)
{
    WriteUtf16File(u"\\lang\\1033.lng", u"\xFEFF; comment outside any record\r\n"
                                        u"||5|first\\nsecond||\r\n"
                                        u"||7|ends with a bar|||\r\n"
                                        u"||  9|leading blanks in the id||\r\n"
                                        u"||abc|no number||\r\n"
                                        u"||12|kept||\r\n"
                                        u"||12|dropped||\r\n"
                                        u"||no bar at all||\r\n");
    ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));

    EXPECT_EQ(GetLanguageString(5), u"first\nsecond");
    EXPECT_EQ(GetLanguageString(7), u"ends with a bar|");
    EXPECT_EQ(GetLanguageString(9), u"leading blanks in the id");
    EXPECT_EQ(GetLanguageString(0), u"no number");
    EXPECT_EQ(GetLanguageString(12), u"kept");
    for (int empty : {1, 4, 6, 8, 11})
        EXPECT_EQ(GetLanguageString(empty), u"") << empty;
    EXPECT_EQ(GetLanguageString(13), u"");
    EXPECT_EQ(GetLanguageString(1000000), u"");
    EXPECT_EQ(GetLanguageString(-1), u"");
}

TEST_F(LanguageTableTest, GapsAreFilledFromEnglish)
{
    WriteUtf16File(u"\\lang\\1033.lng", u"||150|No name||\n||300|Settings||\n");
    WriteUtf16File(u"\\lang\\1031.lng", u"||150|Kein Name||\n");
    ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1031.lng"));
    EXPECT_EQ(GetLanguageString(150), u"Kein Name");
    EXPECT_EQ(GetLanguageString(300), u"Settings");
}

TEST_F(LanguageTableTest, EachLoadRebuildsTheWholeTable)
{
    WriteUtf16File(u"\\lang\\1033.lng", u"||1|one||\n");
    WriteUtf16File(u"\\lang\\1036.lng", u"||2|deux||\n");
    ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1036.lng"));
    EXPECT_EQ(GetLanguageString(1), u"one");
    std::filesystem::remove(Host(u"\\lang\\1033.lng"));
    ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1036.lng"));
    EXPECT_EQ(GetLanguageString(1), u"");
    EXPECT_EQ(GetLanguageString(2), u"deux");
}

TEST_F(LanguageTableTest, UnclosedLastRecordKeepsWhatWasReadAndReportsFailure)
{
    WriteUtf16File(u"\\lang\\1033.lng", u"||1|one||\n||2|two||\n||3|three||\n");
    WriteUtf16File(u"\\lang\\1031.lng", u"||1|eins||\n||2|zw");
    EXPECT_FALSE(LoadLanguageFile(u"\\lang\\1031.lng"));
    EXPECT_EQ(GetLanguageString(1), u"eins");
    EXPECT_EQ(GetLanguageString(2), u"two");
    EXPECT_EQ(GetLanguageString(3), u"three");

    std::map<int, std::u16string> texts;
    EXPECT_FALSE(ParseLanguageFile(u"\\lang\\1031.lng", texts));
    EXPECT_THAT(texts, ::testing::ElementsAre(::testing::Pair(1, u"eins")));
}

TEST_F(LanguageTableTest, IdsOutsideTheTableRangeAreSkipped)
{
    WriteUtf16File(u"\\lang\\1033.lng", u"||2000000000|huge||\n||-4|negative||\n||65535|last||\n||3|ok||\n");
    ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));
    EXPECT_EQ(GetLanguageString(65535), u"last");
    EXPECT_EQ(GetLanguageString(3), u"ok");
    EXPECT_EQ(GetLanguageString(2000000000), u"");
}

TEST_F(LanguageTableTest, MissingOrEmptyFilesFail)
{
    EXPECT_FALSE(LoadLanguageFile(u"\\lang\\1033.lng"));
    EXPECT_EQ(GetLanguageString(0), u"");

    WriteUtf16File(u"\\lang\\1033.lng", u"||1|one||\n");
    WriteUtf16File(u"\\lang\\1040.lng", u"no records here");
    EXPECT_FALSE(LoadLanguageFile(u"\\lang\\1040.lng"));
    EXPECT_EQ(GetLanguageString(1), u"one") << "the caller's fall-back still finds English texts";

    std::map<int, std::u16string> texts;
    EXPECT_FALSE(ParseLanguageFile(u"\\lang\\missing.lng", texts));
    EXPECT_TRUE(ParseLanguageFile(u"\\lang\\1040.lng", texts));
    EXPECT_TRUE(texts.empty());
}

TEST_F(LanguageTableTest, OddByteCountIgnoresTheLastByte)
{
    WriteHostFile(u"\\lang\\1033.lng", std::string("|\0|\0"
                                                   "1\0|\0x\0|\0|\0!",
                                                   15));
    ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));
    EXPECT_EQ(GetLanguageString(1), u"x");
}
