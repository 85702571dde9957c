#include "platform/kernel/process.h"
#include "platform/kernel/time.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>

namespace {

const std::string kClockProbe = TOLVAR_PROBE_DIR "/clock_probe";

class ClockLinkTest : public LinkedDeviceTest {};

TEST_F(ClockLinkTest, EveryProcessFollowsTheDeviceClock)
{
    Program probe = Start({kClockProbe, "5000"});
    const std::string pid = probe.ReadLine();
    EXPECT_NE(pid, "pid " + std::to_string(GetCurrentProcessId())) << "each process has an id of its own";
    EXPECT_NE(pid, "pid 0");
    EXPECT_EQ(probe.ReadLine(), "ticks 0");

    AdvanceClock(5000);
    EXPECT_EQ(probe.ReadLine(), "reached 5000");
    EXPECT_EQ(probe.Wait(), 0);
    EXPECT_EQ(GetTickCount(), 5000u);
}

TEST_F(ClockLinkTest, DevicectlAdvancesAndSetsTheClockOfEveryProcess)
{
    Program probe = Start({kClockProbe, "2500"});
    probe.ReadLine();
    ASSERT_EQ(probe.ReadLine(), "ticks 0");
    EXPECT_EQ(Devicectl({"clock", "advance", "2500"}).first, 0);
    EXPECT_EQ(probe.ReadLine(), "reached 2500");
    EXPECT_EQ(GetTickCount(), 2500u) << "the advance is done in every process once devicectl returns";

    EXPECT_EQ(Devicectl({"clock", "set", "2026-03-01T12:30:00"}).first, 0);
    SYSTEMTIME now{};
    GetSystemTime(&now);
    EXPECT_EQ((std::array{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute}),
              (std::array<WORD, 5>{2026, 3, 1, 12, 30}));
    EXPECT_EQ(GetTickCount(), 2500u) << "setting the time leaves the tick count alone";
    EXPECT_EQ(Devicectl({"clock"}),
              (std::pair<int, std::string>{0, "virtual ticks 2500 utc 2026-03-01T12:30:00\n"}));
    EXPECT_EQ(Devicectl({"clock", "set", "yesterday"}).first, 2);
}

TEST_F(ClockLinkTest, AProcessKilledMidWayDoesNotHoldUpTheOthers)
{
    Program killed = Start({kClockProbe, "100000"});
    killed.ReadLine();
    ASSERT_EQ(killed.ReadLine(), "ticks 0");
    kill(killed.pid(), SIGKILL);
    EXPECT_EQ(killed.Wait(), -1);

    Program probe = Start({kClockProbe, "300"});
    probe.ReadLine();
    ASSERT_EQ(probe.ReadLine(), "ticks 0");
    AdvanceClock(300);
    EXPECT_EQ(probe.ReadLine(), "reached 300");
}

} // namespace
