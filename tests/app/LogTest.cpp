#include "app/Log.h"
#include "app/AppFolders.h"
#include "platform/files/files.h"
#include "platform/kernel/time.h"
#include "support/DeviceTest.h"

#include <gmock/gmock.h>

#include <thread>
#include <vector>

namespace {

constexpr char16_t kLogPath[] = u"\\Program Files\\Tolvar\\log.txt";

class LogTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_TRUE(InitAppFolders(0, u""));
    }
};

} // namespace

TEST_F(LogTest, FirstWarningCreatesTheLogInTheProgramFolder)
{
    EXPECT_EQ(GetLogFilePath(), kLogPath);
    WriteLogWarning(u"CL::AC");
    EXPECT_EQ(ReadHostFile(kLogPath), "09:00:00 Warning: CL::AC\n");
}

TEST_F(LogTest, EntriesOfSeveralDaysFollowWithoutADate)
{
    WriteLogWarning(u"%s failed: error=0x%x", u"lineOpen", 0x80000048u);
    AdvanceClock(24 * 3600 * 1000 + 61 * 1000);
    WriteLogWarning(u"FrameWindow: DS1");
    EXPECT_EQ(ReadHostFile(kLogPath), "09:00:00 Warning: lineOpen failed: error=0x80000048\n"
                                      "09:01:01 Warning: FrameWindow: DS1\n");
}

TEST_F(LogTest, EntryStampsTheLocalTime)
{
    TIME_ZONE_INFORMATION zone{};
    zone.Bias = -120;
    ASSERT_TRUE(SetTimeZoneInformation(&zone));
    WriteLogWarning(u"x");
    EXPECT_EQ(ReadHostFile(kLogPath), "11:00:00 Warning: x\n");
}

TEST_F(LogTest, MessageWithLineEndsSpreadsOverLinesStampedOnce)
{
    WriteLogWarning(u"Can't get module file name\n");
    WriteLogWarning(u"a\nb");
    EXPECT_EQ(ReadHostFile(kLogPath), "09:00:00 Warning: Can't get module file name\n\n"
                                      "09:00:00 Warning: a\nb\n");
}

TEST_F(LogTest, OverlongMessageIsCutAtTheEntryLimit)
{
    WriteLogWarning(u"%s", std::u16string(5000, u'x'));
    const std::string expected = "09:00:00 Warning: " + std::string(2047 - 9, 'x') + "\n";
    EXPECT_EQ(ReadHostFile(kLogPath), expected);
}

TEST_F(LogTest, UnwritableLogDropsTheEntryAndTheNextOneTriesAgain)
{
    WriteHostFile(kLogPath, "");
    ASSERT_TRUE(SetFileAttributesW(kLogPath, FILE_ATTRIBUTE_READONLY));
    WriteLogWarning(u"lost");
    ASSERT_TRUE(SetFileAttributesW(kLogPath, FILE_ATTRIBUTE_NORMAL));
    WriteLogWarning(u"kept");
    EXPECT_EQ(ReadHostFile(kLogPath), "09:00:00 Warning: kept\n");
}

TEST_F(LogTest, WarningsFromSeveralThreadsLandAsWholeLines)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                WriteLogWarning(u"thread %d entry %d", t, i);
        });
    for (auto& thread : threads)
        thread.join();
    const std::string log = ReadHostFile(kLogPath);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 200);
    EXPECT_THAT(log, ::testing::HasSubstr("09:00:00 Warning: thread 3 entry 49\n"));
}

using LogDeathTest = LogTest;

TEST_F(LogDeathTest, FatalErrorWritesItsEntryAndEndsTheProcessWithMinusOne)
{
    const int line = __LINE__ + 1;
    EXPECT_EXIT(WriteLogFatalError(u"message %s", u"small buffer"), ::testing::ExitedWithCode(255), "");
    const std::string expected =
        "09:00:00 Fatal error: message small buffer\tFile: " + std::string(__FILE__) +
        "\n\tLine: " + std::to_string(line) + "\n\tTime: 09:00:00\n\n\n";
    EXPECT_EQ(ReadHostFile(kLogPath), expected);
}

TEST_F(LogDeathTest, FatalErrorEndsTheProcessEvenWhenTheLogCannotBeWritten)
{
    WriteHostFile(kLogPath, "");
    ASSERT_TRUE(SetFileAttributesW(kLogPath, FILE_ATTRIBUTE_READONLY));
    EXPECT_EXIT(WriteLogFatalError(u"no log"), ::testing::ExitedWithCode(255), "");
    EXPECT_EQ(ReadHostFile(kLogPath), "");
}
