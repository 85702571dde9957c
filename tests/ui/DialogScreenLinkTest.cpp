#include "platform/device/ScreenPicture.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The dialog probe on a device served by a real simdevice with the default
// skin and language file: each kind of message dialog over a list of names,
// seen and touched as a user would.
class DialogScreenLinkTest : public LinkedDeviceTest {
protected:
    // The default skin's dialog box is 420 x 300 in the middle of the screen;
    // its buttons stand on the box's bottom margin.
    static constexpr int kBoxTop = 250;
    static constexpr int kButtonY = 505;
    static constexpr int kBarY = 524;

    void PrepareRoot() override
    {
        for (const char* folder : {"skins", "lang"}) {
            const std::filesystem::path built =
                std::filesystem::path(TOLVAR_DEVICE_FILES) / "Program Files" / "Tolvar" / folder;
            const std::filesystem::path target = root_ / "Program Files" / "Tolvar" / folder;
            std::filesystem::create_directories(target);
            for (const auto& entry : std::filesystem::directory_iterator(built))
                std::filesystem::copy_file(entry.path(), target / entry.path().filename());
        }
    }

    void Open(const char* kind)
    {
        probe_ = Start({std::string(TOLVAR_UI_PROBE_DIR) + "/dialog_probe", kind, "lockstep"});
        ASSERT_EQ(probe_.ReadLine(), "ready");
    }
    std::optional<platform::ScreenImage> Screenshot(const std::string& name)
    {
        const auto path = root_ / (name + ".png");
        if (Devicectl({"screenshot", path.string()}).first != 0)
            return std::nullopt;
        return platform::LoadScreenPicture(path);
    }
    // A tap and the passes of the 300 ms after it, one at a time; what the
    // probe said besides its passes.
    std::vector<std::string> Tap(int x, int y)
    {
        std::vector<std::string> said;
        if (Devicectl({"tap", std::to_string(x), std::to_string(y)}).first != 0)
            return {"tap failed"};
        for (int pass = 0; pass < 30; ++pass) {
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

TEST_F(DialogScreenLinkTest, EachKindOfDialogStandsOverTheDimmedListAndItsButtonsAnswer)
{
    const struct {
        const char* kind;
        int tapX;
        std::vector<std::string> answers;
    } cases[] = {
        {.kind = "question", .tapX = 300, .answers = {"answer 9 2"}},
        {.kind = "ok", .tapX = 240, .answers = {"answer 9 0"}},
        {.kind = "delete", .tapX = 180, .answers = {"answer 9 1"}},
        {.kind = "save", .tapX = 180, .answers = {"answer 9 1"}},
        {.kind = "wait", .tapX = 240, .answers = {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Open(c.kind);
        const auto shown = Screenshot(c.kind);
        ASSERT_TRUE(shown);
        // Above the box the list shows through, darker; in the box the
        // frame's colour.
        EXPECT_NE(shown->At(240, 100), shown->At(240, kBoxTop + 150));
        EXPECT_NE(shown->At(240, 100), 0);

        EXPECT_EQ(Tap(c.tapX, kButtonY), c.answers);
        const auto after = Screenshot(std::string(c.kind) + "-after");
        ASSERT_TRUE(after);
        if (c.answers.empty())
            EXPECT_EQ(after->At(240, kBoxTop + 150), shown->At(240, kBoxTop + 150)) << "still shown";
        else
            EXPECT_NE(after->At(240, kBoxTop + 150), shown->At(240, kBoxTop + 150)) << "gone";
        probe_ = {};
    }
}

TEST_F(DialogScreenLinkTest, TheProgressDialogFillsItsBarToThePartDone)
{
    Open("progress");
    const auto shown = Screenshot("progress");
    ASSERT_TRUE(shown);
    // The bar is 340 pixels wide and centred: 60 % ends at x 274.
    EXPECT_NE(shown->At(200, kBarY), shown->At(340, kBarY));
    EXPECT_EQ(shown->At(200, kBarY), shown->At(270, kBarY));
    EXPECT_NE(shown->At(270, kBarY), shown->At(280, kBarY));
}

} // namespace
