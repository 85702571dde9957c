/*
 * Checks the two wrappers that run an operation under a tag and log the tag as a warning if it
 * throws. CatchTagged stops the exception and returns the given failure value, while Tagged logs
 * and lets it go on to an outer catch. Both hand back the operation's result on success. The
 * fixture sets up the program folders before the log file is used.
 */
#include "app/Tagged.h"
#include "app/AppFolders.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

constexpr char16_t kLogPath[] = u"\\Program Files\\Tolvar\\log.txt";

class TaggedTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_TRUE(InitAppFolders(0, u""));
    }
};

} // namespace

TEST_F(TaggedTest, AFailingOperationLogsItsTagAndGivesItsFailureValue)
{
    EXPECT_EQ(CatchTagged(u"TL: GD", -1, []() -> int { throw std::runtime_error("gone"); }), -1);
    // Exceptions not derived from std::exception, here an int, are caught as well.
    EXPECT_EQ(CatchTagged(u"TL: WCC", std::optional<int>(), []() -> std::optional<int> { throw 5; }),
              std::nullopt);
    bool ran = false;
    CatchTagged(u"DC: RA", [&] {
        ran = true;
        throw 0;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(ReadHostFile(kLogPath), "09:00:00 Warning: TL: GD\n"
                                      "09:00:00 Warning: TL: WCC\n"
                                      "09:00:00 Warning: DC: RA\n");
}

TEST_F(TaggedTest, AnOperationThatSucceedsGivesItsResultAndLogsNothing)
{
    EXPECT_EQ(CatchTagged(u"TL: GD", -1, [] { return 7; }), 7);
    EXPECT_TRUE(ReadHostFile(kLogPath).empty());
}

TEST_F(TaggedTest, AThreadBeingEndedIsNoFailureAndLeavesUnlogged)
{
    // platform::ThreadTerminated passes through unlogged, so ending a thread is not swallowed as a
    // failure.
    EXPECT_THROW(CatchTagged(u"DC: IPA", false, []() -> bool { throw platform::ThreadTerminated{3}; }),
                 platform::ThreadTerminated);
    EXPECT_THROW(CatchTagged(u"DC: S", [] { throw platform::ThreadTerminated{3}; }),
                 platform::ThreadTerminated);
    EXPECT_TRUE(ReadHostFile(kLogPath).empty());
}

TEST_F(TaggedTest, AFailingStepLogsItsTagAndGoesOnToTheOperationsCatch)
{
    EXPECT_EQ(Tagged(u"M: Ti", [] { return 4; }), 4);
    EXPECT_THROW(Tagged(u"M: SD", []() -> int { throw std::runtime_error("lost"); }), std::runtime_error);
    EXPECT_EQ(ReadHostFile(kLogPath), "09:00:00 Warning: M: SD\n");
}
