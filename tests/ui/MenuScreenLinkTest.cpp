#include "MenuTestSkin.h"

#include "platform/device/ScreenPicture.h"
#include "platform/files/files.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"
#include "support/TestSkin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace menutest {
namespace {

// The menu probe's bar and open menu on a device served by a real simdevice,
// seen in a screenshot and tapped as a user would.
class MenuScreenLinkTest : public LinkedDeviceTest {
protected:
    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        CreateDirectoryW(u"\\skins", nullptr);
        TestSkinOptions options{.width = kScreenWidth, .height = kScreenHeight};
        options.imageSize = {.width = 8, .height = 8};
        for (const MenuSkinImage& image : kMenuSkinImages)
            options.sizes[uint32_t(image.id)] = {.width = image.width, .height = image.height};
        ASSERT_TRUE(WriteTestSkin(u"\\skins\\Menu.qlt", options));
        CreateDirectoryW(u"\\lang", nullptr);
        std::filesystem::create_directories(root_ / "lang");
        std::ofstream language(root_ / "lang" / "1033.lng", std::ios::binary);
        for (const char16_t unit : std::u16string(u"||60|Menu||\n"))
            language << char(unit & 0xFF) << char(unit >> 8);
        language.close();

        probe_ = Start({std::string(TOLVAR_UI_PROBE_DIR) + "/menu_probe"});
        ASSERT_EQ(probe_.ReadLine(), "shown");
        for (int pass = 0; pass < 100; ++pass)
            AdvanceClock(10);
        ASSERT_EQ(probe_.ReadLine(), "ready");
    }

    Program probe_;
};

TEST_F(MenuScreenLinkTest, TheBarAndItsOpenMenuShowAndATappedItemRunsItsCommand)
{
    const auto path = root_ / "menu.png";
    ASSERT_EQ(Devicectl({"screenshot", path.string()}).first, 0);
    const auto shot = platform::LoadScreenPicture(path);
    ASSERT_TRUE(shot);
    // Two rows of sub-items: 4 + 100 + 6 pixels above a bar of 45.
    const int barTop = kScreenHeight - 45;
    const int popupTop = barTop - 110;
    const struct {
        const char* name;
        POINT point;
        uint16_t pixel;
    } cases[] = {
        {.name = "the page", .point = {2, 2}, .pixel = SkinColor{.red = 96, .green = 96, .blue = 96}.To565()},
        {.name = "the popup's top edge", .point = {2, popupTop}, .pixel = TestSkinPixel565(kPopupTop)},
        {.name = "the popup's bottom edge",
         .point = {2, barTop - 1},
         .pixel = TestSkinPixel565(kPopupBottom)},
        {.name = "a sub-item of the lower row",
         .point = {2, barTop - 6 - 50 + 2},
         .pixel = TestSkinPixel565(kSubImage)},
        {.name = "the fifth sub-item, in the upper row",
         .point = {2, popupTop + 4 + 2},
         .pixel = TestSkinPixel565(kSubImage)},
        {.name = "the bar's top edge", .point = {2, barTop}, .pixel = TestSkinPixel565(kBarTop)},
        {.name = "the open soft key",
         .point = {90 + 2, barTop + 3 + 37},
         .pixel = TestSkinPixel565(kBackgroundA)},
        {.name = "the plain soft key",
         .point = {190 + 2, barTop + 3 + 37},
         .pixel = TestSkinPixel565(kBackground)},
        {.name = "the checked toggle",
         .point = {290 + 2, barTop + 3 + 37},
         .pixel = TestSkinPixel565(kBackgroundB)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shot->At(c.point.x, c.point.y), c.pixel);
    }

    ASSERT_EQ(Devicectl({"tap", "60", std::to_string(barTop - 30)}).first, 0);
    // The probe passes on its timer: the clock moves on at about its own
    // pace until the probe answers, so that a slow probe still sees the
    // press and the release a pass apart rather than long after.
    EXPECT_TRUE(AwaitCondition([&] {
        AdvanceClock(10);
        return probe_.HasOutput();
    }));
    EXPECT_EQ(probe_.ReadLine(), "command 100");
}

} // namespace
} // namespace menutest
