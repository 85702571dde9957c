/*
 * Checks how the notification LED calls describe the device's light and vibrator, and how
 * switching the vibrator leaves a timeline in the device's state folder. ReadVibratorTimeline
 * reads the steps back, and the expected times are exact because the tests move the clock
 * themselves with AdvanceClock.
 */
#include "platform/nled/nled.h"
#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/nled/VibratorTimeline.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

using namespace platform;

namespace {

using NLedTest = DeviceTest;

} // namespace

TEST_F(NLedTest, TheDeviceHasALightAndAVibratorMarkedByItsCycleAdjustment)
{
    NLED_COUNT_INFO count{.cLeds = 0xdeadbeef};
    ASSERT_TRUE(NLedGetDeviceInfo(NLED_COUNT_INFO_ID, &count));
    EXPECT_EQ(count.cLeds, 2u);
    for (const auto& [led, adjust] : {std::pair{0u, 1000}, std::pair{1u, -1}}) {
        NLED_SUPPORTS_INFO supports{.LedNum = led, .lCycleAdjust = 0x1234};
        ASSERT_TRUE(NLedGetDeviceInfo(NLED_SUPPORTS_INFO_ID, &supports));
        EXPECT_EQ(supports.LedNum, led);
        EXPECT_EQ(supports.lCycleAdjust, adjust);
    }
    // The two devices are numbered 0 and 1, so 2 is the first number that must be refused.
    NLED_SUPPORTS_INFO missing{.LedNum = 2};
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(NLedGetDeviceInfo(NLED_SUPPORTS_INFO_ID, &missing));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(NLedGetDeviceInfo(NLED_SETTINGS_INFO_ID, &missing));
    EXPECT_FALSE(NLedGetDeviceInfo(NLED_COUNT_INFO_ID, nullptr));
}

TEST_F(NLedTest, TheVibratorsSwitchesAreRecordedWithTheirTimesAndTheLightsAreNot)
{
    const uint64_t start = device().clock().Ticks();
    NLED_SETTINGS_INFO vibrator{.LedNum = 1, .OffOnBlink = NLED_ON};
    NLED_SETTINGS_INFO light{.LedNum = 0, .OffOnBlink = NLED_ON};
    ASSERT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &vibrator));
    ASSERT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &light));
    AdvanceClock(40);
    vibrator.OffOnBlink = NLED_OFF;
    ASSERT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &vibrator));
    // Refused settings must leave no trace: the timeline below holds just the on and the off.
    vibrator.OffOnBlink = 3;
    EXPECT_FALSE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &vibrator));
    EXPECT_FALSE(NLedSetDevice(NLED_COUNT_INFO_ID, &vibrator));

    EXPECT_EQ(ReadVibratorTimeline(device().stateFolder()),
              (std::vector<VibratorStep>{{start, true}, {start + 40, false}}));
    ASSERT_TRUE(ClearVibratorTimeline(device().stateFolder()));
    EXPECT_TRUE(ReadVibratorTimeline(device().stateFolder()).empty());
}

TEST_F(NLedTest, ATimelineLineThatCannotBeReadIsSkipped)
{
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read. The first and last of the five lines parse; the others lack a time or a known
    // state.
    std::ofstream(device().stateFolder() / "vibrator") << "10 on\nbroken\nx off\n20 sideways\n30 off\n";
    EXPECT_EQ(ReadVibratorTimeline(device().stateFolder()),
              (std::vector<VibratorStep>{{10, true}, {30, false}}));
}
