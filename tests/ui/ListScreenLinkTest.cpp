#include "platform/device/DeviceControl.h"
#include "platform/device/ScreenPicture.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The list probe's rows on a device served by a real simdevice, flung with
// the stylus as a user would.
class ListScreenLinkTest : public LinkedDeviceTest {
protected:
    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        probe_ = Start({std::string(TOLVAR_UI_PROBE_DIR) + "/list_probe", "lockstep"});
        ASSERT_EQ(probe_.ReadLine(), "ready");
    }

    // The row colour the probe gives row index.
    static uint16_t RowPixel(int index)
    {
        const unsigned red = unsigned(index * 37 % 200 + 40);
        const unsigned green = unsigned(index * 91 % 200 + 40);
        return uint16_t(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (160 >> 3));
    }
    std::optional<platform::ScreenImage> Screenshot(const char* name)
    {
        const auto path = root_ / name;
        if (Devicectl({"screenshot", path.string()}).first != 0)
            return std::nullopt;
        return platform::LoadScreenPicture(path);
    }

    // One pass of the probe: the clock moves by its timer, and the lines of
    // the pass are read up to its end; a "rest" line is kept.
    void AwaitPass()
    {
        AdvanceClock(10);
        for (std::string line = probe_.ReadLine(); line != "pass"; line = probe_.ReadLine()) {
            ASSERT_FALSE(line.empty()) << "the probe stopped talking";
            rest_ = line;
        }
    }
    // The stylus drawn up the screen in lockstep with the probe, a move every
    // second pass, however slowly the probe runs: each move comes in a pass
    // of its own, as a user's stylus would.
    void Drag(POINT from, POINT to, int moves)
    {
        using platform::control::InjectStylus;
        using platform::control::StylusAction;
        InjectStylus(StylusAction::Down, from);
        ASSERT_NO_FATAL_FAILURE(AwaitPass());
        for (int move = 1; move <= moves; ++move) {
            InjectStylus(StylusAction::Move,
                         {from.x + (to.x - from.x) * move / moves, from.y + (to.y - from.y) * move / moves});
            ASSERT_NO_FATAL_FAILURE(AwaitPass());
            ASSERT_NO_FATAL_FAILURE(AwaitPass());
        }
        InjectStylus(StylusAction::Up, to);
    }

    Program probe_;
    std::string rest_;
};

TEST_F(ListScreenLinkTest, TheRowsShowAndAFlungListComesToRestFurtherDown)
{
    const auto first = Screenshot("first.png");
    ASSERT_TRUE(first);
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(first->At(400, row * 100 + 50), RowPixel(row));
        EXPECT_EQ(first->At(2, row * 100 + 2), 0xFFFF) << "the row's mark";
    }

    ASSERT_NO_FATAL_FAILURE(Drag({240, 700}, {240, 300}, 10));
    rest_.clear();
    for (int pass = 0; pass < 400 && rest_.empty(); ++pass)
        ASSERT_NO_FATAL_FAILURE(AwaitPass());
    ASSERT_EQ(rest_.rfind("rest ", 0), 0u) << rest_;
    const int offset = std::stoi(rest_.substr(5));
    EXPECT_GT(offset, 400) << "a fling carries it past the drag";
    EXPECT_LE(offset, 200 * 100 - 800);

    const auto flung = Screenshot("flung.png");
    ASSERT_TRUE(flung);
    const int top = offset / 100;
    EXPECT_EQ(flung->At(400, 0), RowPixel(top));
    EXPECT_EQ(flung->At(400, 799), RowPixel((offset + 799) / 100));
    EXPECT_EQ(flung->At(2, (top + 1) * 100 - offset + 2), 0xFFFF) << "the next row's mark";
}

} // namespace
