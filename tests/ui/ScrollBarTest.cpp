/*
 * Drives a scroll bar 300 pixels high by hand and checks where its thumb lies, when it is drawn
 * and how its colour mixes with the surface. Time moves only through the fixture's simulated
 * clock, so fades can be checked to the millisecond. The drawing tests paint a plain 16-bit
 * surface first, draw the bar over it and read single pixels back.
 */
#include "UiTest.h"

#include "app/TickCounter.h"
#include "ui/ScrollBar.h"

#include <gtest/gtest.h>

namespace {

class ScrollBarTest : public DirectDrawUiTest {
protected:
    void SetUp() override
    {
        DirectDrawUiTest::SetUp();
        AdvanceClock(1000);
        UpdateTicks();
        bar_.Resize(9, 300);
        bar_.SetColour({.red = 255, .green = 0, .blue = 0});
    }
    // The clock moves first, then the tick counter takes it over, and only then does the bar run;
    // in another order the bar would work with the time of the pass before.
    void Pass(uint32_t ms)
    {
        AdvanceClock(ms);
        UpdateTicks();
        bar_.Process();
    }

    ScrollBar bar_{0};
};

TEST_F(ScrollBarTest, TheThumbFollowsTheOffsetAndShrinksWithOverscroll)
{
    // The thumb is the visible part of the content scaled to the bar: offset 150 of 600 gives top
    // 150 x 300 / 600 = 75 and length 300 x 300 / 600 = 150. Offset 360 lies 60 past the last
    // valid offset, 300, so the thumb starts at 180 and only 120 pixels remain.
    const struct {
        const char* name;
        int content;
        int offset;
        ScrollBar::Thumb thumb;
    } cases[] = {
        {.name = "content that fits draws no thumb", .content = 300, .offset = 0, .thumb = {0, 0}},
        {.name = "a long list keeps 30 pixels", .content = 30000, .offset = 0, .thumb = {0, 30}},
        {.name = "the middle", .content = 600, .offset = 150, .thumb = {75, 150}},
        {.name = "thirds round to the nearest", .content = 900, .offset = 100, .thumb = {33, 100}},
        {.name = "halves round up", .content = 2400, .offset = 100, .thumb = {13, 38}},
        {.name = "at the end", .content = 600, .offset = 300, .thumb = {150, 150}},
        {.name = "pulled above the top", .content = 600, .offset = -60, .thumb = {0, 120}},
        {.name = "pulled past the end", .content = 600, .offset = 360, .thumb = {180, 120}},
        {.name = "far past the end of a long list", .content = 30000, .offset = 29850, .thumb = {270, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar_.SetContentHeight(c.content);
        bar_.SetOffset(c.offset);
        const ScrollBar::Thumb thumb = bar_.ThumbOf();
        EXPECT_EQ(thumb.top, c.thumb.top);
        EXPECT_EQ(thumb.length, c.thumb.length);
    }
}

TEST_F(ScrollBarTest, OnlyAFullyShownBarIsDrawn)
{
    bar_.SetContentHeight(600);
    bar_.SetOffset(150);
    const auto surface = MakeSurface(20, 300, 0);
    const auto drawn = [&] {
        Paint(*surface, 0);
        bar_.Draw(*surface, 5, 0);
        // Drawn at x = 5 and 9 wide, the bar ends before column 14, so this is the leftmost column
        // of the thumb; row 100 lies inside its rows 75 to 224.
        return At(*surface, 5 + 9 - bar_.barWidth(), 100) == 0xF800;
    };
    EXPECT_FALSE(drawn()) << "idle";
    bar_.Show();
    Pass(100);
    EXPECT_FALSE(drawn()) << "fading in";
    Pass(150);
    EXPECT_TRUE(drawn());
    EXPECT_EQ(At(*surface, 5 + 9 - bar_.barWidth() - 1, 100), 0) << "as wide as the bar, at the right edge";
    EXPECT_EQ(At(*surface, 5 + 9 - bar_.barWidth(), 74), 0) << "above the thumb";
    Pass(251);
    Pass(10);
    EXPECT_FALSE(drawn()) << "fading out";

    // The level changes by one a millisecond. The pass of 251 ms took nothing off it, the next one
    // took 10, and 5 ms of fading in give 5 back.
    ASSERT_EQ(bar_.level(), ScrollBar::kFullLevel - 10);
    bar_.Show();
    Pass(5);
    EXPECT_EQ(bar_.level(), ScrollBar::kFullLevel - 5) << "a fade-in turns back from where the fade-out was";
}

TEST_F(ScrollBarTest, TheThumbLetsWhatIsUnderItShowThroughByTheColoursAlpha)
{
    bar_.SetContentHeight(600);
    bar_.SetOffset(150);
    bar_.SetColour({.red = 255, .green = 0, .blue = 0, .alpha = 128});
    const auto surface = MakeSurface(20, 300, 0);
    Paint(*surface, 0x001F);
    bar_.Show();
    Pass(250);
    bar_.Draw(*surface, 5, 0);
    // Half the red over the blue: red 128 and blue 248 x 127 / 255.
    EXPECT_EQ(At(*surface, 5 + 9 - bar_.barWidth(), 100), 0x800F);
}

} // namespace
