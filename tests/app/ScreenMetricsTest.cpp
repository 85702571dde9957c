/*
 * Checks the values derived from the screen size: shorter and longer side, orientation,
 * five-by-three shape, resolution class and layout spacings. A test sets the size in the device
 * settings, calls UpdateScreenMetrics and reads the result; the spacings need a further
 * UpdateLayoutSpacings call. Both results are shared state that stays as it was until the matching
 * update runs, so the order of these calls matters.
 */
#include "app/ScreenMetrics.h"
#include "platform/device/DeviceSettings.h"
#include "support/DeviceTest.h"

namespace {

class ScreenMetricsTest : public DeviceTest {
protected:
    // The update has to come between setting the size and reading the metrics. Spacings are left
    // alone, which SpacingsStayUntilTheyAreChosenAgain relies on.
    const ScreenMetrics& ReadScreen(int width, int height)
    {
        device().settings().SetScreen({.width = width, .height = height});
        UpdateScreenMetrics();
        return GetScreenMetrics();
    }
};

} // namespace

TEST_F(ScreenMetricsTest, MetricsAndSpacingsFollowTheScreen)
{
    const struct {
        const char* name;
        int width;
        int height;
        // Holds just the derived fields; width and height are checked against the case's own. Five
        // by three means 800 * 3 == 480 * 5, which 240 x 320 misses with 960 against 1200.
        ScreenMetrics expected;
        bool square;
        // Depends on the shorter side: 320 is still low resolution, 321 is high, and the larger
        // spacings go with high.
        bool highResolution;
        LayoutSpacings spacings;
    } cases[] = {
        {.name = "WVGA portrait",
         .width = 480,
         .height = 800,
         .expected = {.shorterSide = 480,
                      .longerSide = 800,
                      .orientation = ScreenOrientation::Portrait,
                      .isFiveByThree = true},
         .square = false,
         .highResolution = true,
         .spacings = {.small = 6, .medium = 9, .large = 12}},
        {.name = "QVGA portrait",
         .width = 240,
         .height = 320,
         .expected = {.shorterSide = 240, .longerSide = 320, .orientation = ScreenOrientation::Portrait},
         .square = false,
         .highResolution = false,
         .spacings = {.small = 4, .medium = 5, .large = 8}},
        {.name = "square",
         .width = 320,
         .height = 320,
         .expected = {.shorterSide = 320, .longerSide = 320, .orientation = ScreenOrientation::Portrait},
         .square = true,
         .highResolution = false,
         .spacings = {.small = 4, .medium = 5, .large = 8}},
        {.name = "one pixel above the low-resolution side",
         .width = 640,
         .height = 321,
         .expected = {.shorterSide = 321, .longerSide = 640, .orientation = ScreenOrientation::Landscape},
         .square = false,
         .highResolution = true,
         .spacings = {.small = 6, .medium = 9, .large = 12}},
        {.name = "no screen",
         .width = 0,
         .height = 800,
         .expected = {.shorterSide = 0, .longerSide = 800, .orientation = ScreenOrientation::Unknown},
         .square = false,
         .highResolution = false,
         .spacings = {.small = 4, .medium = 5, .large = 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenMetrics& metrics = ReadScreen(c.width, c.height);
        EXPECT_EQ(metrics.width, c.width);
        EXPECT_EQ(metrics.height, c.height);
        EXPECT_EQ(metrics.shorterSide, c.expected.shorterSide);
        EXPECT_EQ(metrics.longerSide, c.expected.longerSide);
        // previousOrientation is not compared here, as it depends on the case that ran before.
        EXPECT_EQ(metrics.orientation, c.expected.orientation);
        EXPECT_EQ(metrics.isFiveByThree, c.expected.isFiveByThree);
        EXPECT_EQ(IsSquareScreen(), c.square);
        EXPECT_EQ(IsHighResolution(), c.highResolution);
        UpdateLayoutSpacings();
        EXPECT_EQ(GetLayoutSpacings().small, c.spacings.small);
        EXPECT_EQ(GetLayoutSpacings().medium, c.spacings.medium);
        EXPECT_EQ(GetLayoutSpacings().large, c.spacings.large);
    }
}

TEST_F(ScreenMetricsTest, TurningTheScreenKeepsThePreviousOrientation)
{
    ReadScreen(480, 800);
    device().settings().Rotate();
    UpdateScreenMetrics();
    const ScreenMetrics& turned = GetScreenMetrics();
    EXPECT_EQ(turned.width, 800);
    EXPECT_EQ(turned.height, 480);
    EXPECT_EQ(turned.shorterSide, 480);
    EXPECT_EQ(turned.longerSide, 800);
    EXPECT_EQ(turned.orientation, ScreenOrientation::Landscape);
    EXPECT_EQ(turned.previousOrientation, ScreenOrientation::Portrait);
    EXPECT_TRUE(turned.isFiveByThree);

    // With no turn in between, the second update makes the previous orientation equal the current
    // one: it records the last update, not the last different orientation.
    UpdateScreenMetrics();
    EXPECT_EQ(GetScreenMetrics().previousOrientation, ScreenOrientation::Landscape);
}

TEST_F(ScreenMetricsTest, SpacingsStayUntilTheyAreChosenAgain)
{
    ReadScreen(480, 800);
    UpdateLayoutSpacings();
    ReadScreen(240, 320);
    // 12 belongs to 480 x 800; choosing again for 240 x 320 would give 8.
    EXPECT_EQ(GetLayoutSpacings().large, 12);
}
