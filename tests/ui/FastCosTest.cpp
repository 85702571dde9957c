#include "ui/FastCos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The table's step: pi / 639 in angle, so at most about 0.005 in value.
constexpr float kTolerance = 0.006f;

TEST(FastCosTest, FollowsTheCosineOverWholeTurnsBothWays)
{
    for (int step = -4000; step <= 4000; ++step) {
        const float angle = float(step) * 0.01f;
        EXPECT_NEAR(FastCos(angle), std::cos(angle), kTolerance) << "at " << angle;
    }
    EXPECT_EQ(FastCos(0.0f), 1.0f);
    EXPECT_EQ(FastCos(kPi), -1.0f);
}

// A huge angle never got smaller by subtracting 2 pi, and a NaN read before
// the table.
TEST(FastCosTest, HugeAndUndefinedAnglesStayInsideTheTable)
{
    const float cases[] = {1e30f,
                           -1e30f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (const float angle : cases) {
        const float value = FastCos(angle);
        EXPECT_GE(value, -1.0f) << angle;
        EXPECT_LE(value, 1.0f) << angle;
    }
    EXPECT_NEAR(FastCos(1000.0f * 2.0f * kPi + 1.0f), std::cos(1.0f), 0.02f);
}

} // namespace
