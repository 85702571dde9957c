/*
 * Checks that the simulated screen starts at 480 by 800, that rotating the device settings swaps
 * the two metrics, and that indices without a simulated value give 0.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceSettings.h"
#include "platform/windows/metrics.h"

namespace {

class MetricsTest : public DeviceTest {};

} // namespace

TEST_F(MetricsTest, ScreenMetricsFollowRotation)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
    device().settings().Rotate();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
}

TEST_F(MetricsTest, MetricsNotSimulatedAreZero)
{
    // A marker value shows that these zeros leave the last error alone.
    SetLastError(0xdeadbeef);
    for (const int index : {2, 4, 43, -1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(GetSystemMetrics(index), 0);
    }
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
}
