#include "platform/device/ScreenPicture.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The picker probe on a device served by a real simdevice with the default
// skin: an index bar beside a list of names, and a date picker below,
// seen and touched as a user would.
class PickerScreenLinkTest : public LinkedDeviceTest {
protected:
    static constexpr int kBarX = 450;

    void PrepareRoot() override
    {
        const std::filesystem::path built = TOLVAR_DEVICE_FILES "/Program Files/Tolvar/skins";
        const std::filesystem::path skins = root_ / "Program Files" / "Tolvar" / "skins";
        std::filesystem::create_directories(skins);
        for (const auto& entry : std::filesystem::directory_iterator(built))
            std::filesystem::copy_file(entry.path(), skins / entry.path().filename());
    }
    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        probe_ = Start({std::string(TOLVAR_UI_PROBE_DIR) + "/picker_probe", "lockstep"});
        ASSERT_EQ(probe_.ReadLine(), "ready");
    }

    std::optional<platform::ScreenImage> Screenshot(const char* name)
    {
        const auto path = root_ / name;
        if (Devicectl({"screenshot", path.string()}).first != 0)
            return std::nullopt;
        return platform::LoadScreenPicture(path);
    }
    // A tap and the passes of the second after it, one at a time, however
    // slowly the probe runs; what the probe said besides its passes.
    std::vector<std::string> Tap(int x, int y)
    {
        std::vector<std::string> said;
        if (Devicectl({"tap", std::to_string(x), std::to_string(y)}).first != 0)
            return {"tap failed"};
        for (int pass = 0; pass < 100; ++pass) {
            AdvanceClock(10);
            for (std::string line = probe_.ReadLine(); line != "pass"; line = probe_.ReadLine()) {
                if (line.empty())
                    return said;
                said.push_back(line);
            }
        }
        return said;
    }

    Program probe_;
};

TEST_F(PickerScreenLinkTest, ATapOnTheIndexBarMovesItsHighlightAndJumpsTheList)
{
    const auto before = Screenshot("index-bar.png");
    ASSERT_TRUE(before);
    // The first letter is highlighted; M, lower down, is not.
    const uint16_t highlight = before->At(kBarX, 28);
    EXPECT_NE(before->At(kBarX, 300), highlight);

    EXPECT_EQ(Tap(460, 300), std::vector<std::string>{"jump 40"});
    const auto after = Screenshot("index-bar-jumped.png");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->At(kBarX, 300), highlight);
    EXPECT_NE(after->At(kBarX, 28), highlight);
}

TEST_F(PickerScreenLinkTest, ATapBelowTheCentreOfTheMonthColumnPicksTheNextMonthAndKeepsTheDay)
{
    const auto before = Screenshot("date-picker.png");
    ASSERT_TRUE(before);
    // The band over the centre row differs from the rows around it.
    EXPECT_NE(before->At(100, 628), before->At(100, 590));

    EXPECT_EQ(Tap(240, 665), std::vector<std::string>{"date 2024-03-29"});
    EXPECT_EQ(Tap(240, 590), std::vector<std::string>{"date 2024-02-29"});
}

} // namespace
