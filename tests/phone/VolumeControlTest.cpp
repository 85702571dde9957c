/*
 * Checks how the volume bar looks and where it lies. The fixture writes a small skin with plain
 * colours to the device, loads it and makes it the skin of all elements. The drawing test then
 * compares the surface row by row with the expected colours, while the others look at the bar's
 * edges and at its state after construction.
 */
#include "phone/VolumeControl.h"

#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "support/TestSkin.h"
#include "ui/AppSkin.h"
#include "ui/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

constexpr int kCapWidth = 6;
constexpr int kTopHeight = 3;
constexpr int kBottomHeight = 2;
constexpr int kSegmentHeight = 4;
// 3 + 2 + 5 * 4 = 25 rows.
constexpr int kBarHeight = kTopHeight + kBottomHeight + 5 * kSegmentHeight;
constexpr uint16_t kBackground = 0x1234;

// The cells of the segment strip each in a colour of their own.
constexpr uint32_t kCellColourNumber[] = {200, 201, 202};

using Edges = std::array<LONG, 4>;

// An array can be compared and printed by the test macros as a whole, unlike a RECT.
Edges EdgesOf(const RECT& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

class VolumeControlTest : public DirectDrawUiTest {
protected:
    void SetUp() override
    {
        DirectDrawUiTest::SetUp();
        const ScreenMetrics& screen = GetScreenMetrics();
        SkinContent content = MakeTestSkinContent({
            .width = uint32_t(screen.shorterSide),
            .height = uint32_t(screen.longerSide),
            .sizes = {{SkinImageId::VolumeTopCap, {.width = kCapWidth, .height = kTopHeight}},
                      {SkinImageId::VolumeBottomCap, {.width = kCapWidth, .height = kBottomHeight}}},
        });
        // One colour for each column: three cells of 6 columns, 18 in all. The height is added
        // when the image is made from it.
        std::vector<uint32_t> strip;
        for (const uint32_t number : kCellColourNumber)
            strip.insert(strip.end(), kCapWidth, TestSkinPixel(number));
        content.images[SkinImageId::VolumeSegments] = Columns(strip, kSegmentHeight, false);
        CreateDirectoryW(u"\\skins", nullptr);
        ASSERT_TRUE(SkinWriter::Write(u"\\skins\\Test.qlt", content));
        ASSERT_TRUE(skin_.Load(u"\\skins", u"qlt", u"Test"));
        // The elements keep only a pointer to the skin, so it is set after loading and taken back
        // in TearDown while skin_ still exists.
        SkinElement::SetSkin(&skin_);
    }
    void TearDown() override
    {
        SkinElement::SetSkin(nullptr);
        DirectDrawUiTest::TearDown();
    }

    // The colour of each row of the bar from its top: the top cap, the five
    // segments from level 5 down, the bottom cap.
    static std::vector<uint16_t> ExpectedRows(uint32_t level)
    {
        std::vector<uint16_t> rows(kTopHeight, TestSkinPixel565(SkinImageId::VolumeTopCap));
        for (uint32_t segment = 5; segment >= 1; --segment) {
            // Cell 2 is a filled segment, cell 1 the next step above the level, cell 0 the rest.
            // At level 2 the segments from 5 down to 1 use the cells 0, 0, 1, 2, 2. At level 5 no
            // segment is left for cell 1.
            const int cell = segment <= level ? 2 : segment == level + 1 ? 1 : 0;
            rows.insert(rows.end(), kSegmentHeight, TestSkinPixel565(kCellColourNumber[cell]));
        }
        rows.insert(rows.end(), kBottomHeight, TestSkinPixel565(SkinImageId::VolumeBottomCap));
        return rows;
    }

    AppSkin skin_;
};

TEST_F(VolumeControlTest, DrawsTheBarFilledUpToTheLevelCentredInItsArea)
{
    struct Case {
        const char* name;
        uint32_t level;
    };
    const Case cases[] = {
        {.name = "silent: only the lowest segment marks the next step", .level = 0},
        {.name = "halfway", .level = 2},
        {.name = "one below full", .level = 4},
        {.name = "full: no segment above the level", .level = 5},
        {.name = "beyond full is full", .level = 9},
    };
    // Centred in an area wider and taller than the bar, which lies away from
    // the surface's corner, as the frame places and paints it.
    constexpr int kX = 5, kY = 7, kWidth = 21, kHeight = 40;
    // 5 + (21 - 6) / 2 = 12, and the top is 7 + (40 - 25) / 2 = 14. The bar thus covers the rows
    // 14 to 38 of the surface.
    constexpr int kLeft = kX + (kWidth - kCapWidth) / 2;
    constexpr int kTop = kY + (kHeight - kBarHeight) / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VolumeControl bar;
        bar.OnResize(kWidth, kHeight);
        bar.SetLevel(c.level);
        auto surface = MakeSurface(40, 60, kBackground);

        // The bar's rectangle is relative to its area, so the area's own origin is added for
        // drawing.
        bar.Draw(*surface, kX + bar.rect().left, kY + bar.rect().top);

        // Level 9 is drawn like kMaxLevel, so the expected rows are worked out from the limited
        // level.
        const std::vector<uint16_t> rows = ExpectedRows(std::min(c.level, VolumeControl::kMaxLevel));
        for (int row = 0; row < kBarHeight; ++row) {
            SCOPED_TRACE(row);
            const std::vector<uint16_t> line = Line(*surface, kTop + row);
            ASSERT_EQ(line.size(), 40u);
            // The pixels next to the bar on both sides must keep the background, as must those
            // just above and below it after the loop.
            EXPECT_EQ(line[kLeft - 1], kBackground);
            EXPECT_EQ(std::vector<uint16_t>(line.begin() + kLeft, line.begin() + kLeft + kCapWidth),
                      std::vector<uint16_t>(kCapWidth, rows[row]));
            EXPECT_EQ(line[kLeft + kCapWidth], kBackground);
        }
        EXPECT_EQ(At(*surface, kLeft, kTop - 1), kBackground);
        EXPECT_EQ(At(*surface, kLeft, kTop + kBarHeight), kBackground);
    }
}

TEST_F(VolumeControlTest, CentresItselfInTheAreaItIsGivenAndTakesTheBarsSize)
{
    struct Case {
        const char* name;
        int width;
        int height;
        Edges expected;
    };
    // For 480 by 800 the left edge is (480 - 6) / 2 = 237 and the top 775 / 2 = 387, rounded down.
    // An area 4 wide gives (4 - 6) / 2 = -1, so the bar sticks out by one pixel on each side.
    const Case cases[] = {
        {.name = "full screen", .width = 480, .height = 800, .expected = {237, 387, 243, 412}},
        {.name = "odd spare space rounds towards the origin",
         .width = 13,
         .height = 30,
         .expected = {3, 2, 9, 27}},
        {.name = "narrower than the bar", .width = 4, .height = 25, .expected = {-1, 0, 5, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinElement frame(0);
        VolumeControl* bar = frame.AddChild(std::make_unique<VolumeControl>());

        frame.Resize(c.width, c.height);
        EXPECT_EQ(EdgesOf(bar->rect()), c.expected);

        // One pixel more in each direction moves the bar: 14 by 31 puts it at 4, 3 instead of 3,
        // 2. Going back must give the first place again, with nothing added up on the way.
        frame.Resize(c.width + 1, c.height + 1);
        frame.Resize(c.width, c.height);
        EXPECT_EQ(EdgesOf(bar->rect()), c.expected) << "a new area centres it again";
    }
}

TEST_F(VolumeControlTest, AnAreaOfTheBarsOwnSizeLeavesItWhereItIs)
{
    VolumeControl bar;
    bar.MoveTo(30, 40);
    bar.OnResize(kCapWidth, kBarHeight);
    // The rectangle stays empty at the place it was moved to. The bar takes over its own size only
    // when it is centred, and that does not happen for an area which already has this size.
    EXPECT_EQ(EdgesOf(bar.rect()), (Edges{30, 40, 30, 40}));
}

TEST_F(VolumeControlTest, StartsHiddenInItsSlot)
{
    // The slot holds the bar that exists at present: the constructor fills it and the destructor
    // empties it, which the inner block makes visible.
    ASSERT_EQ(VolumeControl::Current(), nullptr);
    {
        VolumeControl bar;
        EXPECT_EQ(bar.id(), VolumeControl::kElementId);
        EXPECT_EQ(VolumeControl::Current(), &bar);
        EXPECT_EQ(bar.visibility(), Visibility::Hidden);
        EXPECT_EQ(bar.level(), 0u);
        EXPECT_FALSE(bar.hasWorker());
    }
    EXPECT_EQ(VolumeControl::Current(), nullptr);
}

} // namespace
