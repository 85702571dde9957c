/*
 * Checks a running probe program from outside, through the device's control tool. A screenshot
 * must show the probe's coloured boxes, and a tap must come back as a line that the probe prints.
 * SetUp starts the probe and reads its first line, which marks the point from which a test may
 * look at the screen or touch it.
 */
#include "platform/device/ScreenPicture.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The element probe's tree on a device served by a real simdevice, seen and
// touched from outside as a user would.
class ElementScreenLinkTest : public LinkedDeviceTest {
protected:
    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        probe_ = Start({std::string(TOLVAR_UI_PROBE_DIR) + "/element_probe"});
        ASSERT_EQ(probe_.ReadLine(), "ready");
    }

    Program probe_;
};

TEST_F(ElementScreenLinkTest, TheScreenShowsTheTreeAndATapReachesTheElementUnderIt)
{
    const auto path = root_ / "shot.png";
    ASSERT_EQ(Devicectl({"screenshot", path.string()}).first, 0);
    const auto shot = platform::LoadScreenPicture(path);
    ASSERT_TRUE(shot);
    // Pixels are 5-6-5 words: 0xF800 is full red, 0x07E0 full green and 0x001F full blue.
    const struct {
        const char* name;
        POINT point;
        uint16_t pixel;
    } cases[] = {
        {.name = "the root", .point = {10, 10}, .pixel = 0x001F},
        {.name = "box 1", .point = {40, 60}, .pixel = 0xF800},
        {.name = "box 1's last pixel", .point = {239, 159}, .pixel = 0xF800},
        {.name = "box 2", .point = {300, 500}, .pixel = 0x07E0},
        {.name = "past box 2", .point = {440, 600}, .pixel = 0x001F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shot->At(c.point.x, c.point.y), c.pixel);
    }

    // Box 2 goes first, so an answer that is always box 1 would fail at once.
    ASSERT_EQ(Devicectl({"tap", "300", "500"}).first, 0);
    EXPECT_EQ(probe_.ReadLine(), "pressed 2");
    ASSERT_EQ(Devicectl({"tap", "50", "70"}).first, 0);
    EXPECT_EQ(probe_.ReadLine(), "pressed 1");
}

} // namespace
