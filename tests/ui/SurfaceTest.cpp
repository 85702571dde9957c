#include "UiTest.h"

namespace {

class SurfaceTest : public DirectDrawUiTest {
protected:
    // Differs at every position of an 8 x 6 surface.
    static uint16_t Pattern(int x, int y) { return uint16_t(0x0800 + y * 64 + x); }
};

constexpr uint16_t kBackground = 0x1111;

TEST_F(SurfaceTest, BlitCutsTheRectangleToBothSurfaces)
{
    const struct {
        const char* name;
        int x, y, width, height, sourceX, sourceY;
        // The destination rectangle that changes, and the source position its
        // top left comes from.
        RECT copied;
        int fromX, fromY;
    } cases[] = {
        {.name = "inside",
         .x = 1,
         .y = 2,
         .width = 3,
         .height = 2,
         .sourceX = 4,
         .sourceY = 1,
         .copied = {1, 2, 4, 4},
         .fromX = 4,
         .fromY = 1},
        {.name = "destination x -10 starts 10 further into the source and is 10 narrower",
         .x = -10,
         .y = 0,
         .width = 16,
         .height = 6,
         .sourceX = 0,
         .sourceY = 0,
         .copied = {0, 0, 6, 6},
         .fromX = 10,
         .fromY = 0},
        {.name = "negative destination y",
         .x = 0,
         .y = -2,
         .width = 3,
         .height = 5,
         .sourceX = 1,
         .sourceY = 0,
         .copied = {0, 0, 3, 3},
         .fromX = 1,
         .fromY = 2},
        {.name = "negative source moves the destination",
         .x = 2,
         .y = 1,
         .width = 4,
         .height = 4,
         .sourceX = -1,
         .sourceY = -2,
         .copied = {3, 3, 6, 5},
         .fromX = 0,
         .fromY = 0},
        {.name = "cut at the right and bottom",
         .x = 6,
         .y = 4,
         .width = 5,
         .height = 5,
         .sourceX = 0,
         .sourceY = 0,
         .copied = {6, 4, 8, 6},
         .fromX = 0,
         .fromY = 0},
        {.name = "cut to the source",
         .x = 0,
         .y = 0,
         .width = 8,
         .height = 6,
         .sourceX = 14,
         .sourceY = 8,
         .copied = {0, 0, 2, 2},
         .fromX = 14,
         .fromY = 8},
        {.name = "source beyond its surface",
         .x = 0,
         .y = 0,
         .width = 4,
         .height = 4,
         .sourceX = 16,
         .sourceY = 0,
         .copied = {},
         .fromX = 0,
         .fromY = 0},
        {.name = "destination beyond its surface",
         .x = 8,
         .y = 0,
         .width = 4,
         .height = 4,
         .sourceX = 0,
         .sourceY = 0,
         .copied = {},
         .fromX = 0,
         .fromY = 0},
        {.name = "nothing reaches the destination",
         .x = -4,
         .y = 0,
         .width = 4,
         .height = 4,
         .sourceX = 0,
         .sourceY = 0,
         .copied = {},
         .fromX = 0,
         .fromY = 0},
        {.name = "zero size",
         .x = 0,
         .y = 0,
         .width = 0,
         .height = 4,
         .sourceX = 0,
         .sourceY = 0,
         .copied = {},
         .fromX = 0,
         .fromY = 0},
    };
    const auto source = MakeSurface(16, 10);
    {
        const Surface::Pixels pixels = source->Lock();
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 16; ++x)
                pixels.Row(y)[x] = Pattern(x, y);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = MakeSurface(8, 6, kBackground);
        Surface::Blit(*target, *source, c.x, c.y, c.width, c.height, c.sourceX, c.sourceY);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool copied =
                    x >= c.copied.left && x < c.copied.right && y >= c.copied.top && y < c.copied.bottom;
                const uint16_t expected =
                    copied ? Pattern(x - c.copied.left + c.fromX, y - c.copied.top + c.fromY) : kBackground;
                ASSERT_EQ(At(*target, x, y), expected) << x << ", " << y;
            }
    }
}

TEST_F(SurfaceTest, FillRectFillsOnlyWhatLiesOnTheSurface)
{
    const struct {
        const char* name;
        int x, y, width, height;
        RECT filled;
    } cases[] = {
        {.name = "inside", .x = 1, .y = 1, .width = 2, .height = 3, .filled = {1, 1, 3, 4}},
        {.name = "wholly right of the surface", .x = 8, .y = 0, .width = 4, .height = 6, .filled = {}},
        {.name = "wholly below", .x = 0, .y = 6, .width = 8, .height = 1, .filled = {}},
        {.name = "over the bottom edge", .x = 2, .y = 4, .width = 3, .height = 10, .filled = {2, 4, 5, 6}},
        {.name = "left of and above the origin",
         .x = -2,
         .y = -1,
         .width = 4,
         .height = 3,
         .filled = {0, 0, 2, 2}},
        {.name = "wholly left", .x = -4, .y = 0, .width = 4, .height = 3, .filled = {}},
        {.name = "zero width", .x = 2, .y = 2, .width = 0, .height = 3, .filled = {}},
    };
    // 0xF8 0x80 0x08: red's top 5 bits, green's top 6, blue's top 5.
    const SkinColor colour{.red = 0xFF, .green = 0x83, .blue = 0x0F, .alpha = 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = MakeSurface(8, 6, kBackground);
        target->FillRect(c.x, c.y, c.width, c.height, colour);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool filled =
                    x >= c.filled.left && x < c.filled.right && y >= c.filled.top && y < c.filled.bottom;
                ASSERT_EQ(At(*target, x, y), filled ? 0xFC01 : kBackground) << x << ", " << y;
            }
    }
}

TEST_F(SurfaceTest, FillRectBlendedWeighsByAlphaAnd255MinusAlpha)
{
    const struct {
        const char* name;
        SkinColor colour;
        uint16_t under;
        uint16_t expected;
    } cases[] = {
        {.name = "opaque replaces", .colour = {200, 100, 50, 255}, .under = 0xFFFF, .expected = 0xCB26},
        {.name = "zero alpha keeps", .colour = {200, 100, 50, 0}, .under = 0x1234, .expected = 0x1234},
        // 255 x 128 / 255 = 128, where weights by 256 would give 127 (0x7BEF).
        {.name = "half white over black",
         .colour = {255, 255, 255, 128},
         .under = 0x0000,
         .expected = 0x8410},
        // Widened white is 248, 252, 248: 248 x 127 / 255 = 123, 252 x 127 / 255 = 125.
        {.name = "half black over white", .colour = {0, 0, 0, 128}, .under = 0xFFFF, .expected = 0x7BEF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = MakeSurface(4, 3, c.under);
        target->FillRectBlended(1, 1, 10, 1, c.colour);
        EXPECT_EQ(Line(*target, 1), (std::vector<uint16_t>{c.under, c.expected, c.expected, c.expected}));
        EXPECT_EQ(Line(*target, 0), std::vector<uint16_t>(4, c.under));
        EXPECT_EQ(Line(*target, 2), std::vector<uint16_t>(4, c.under));
    }
}

TEST_F(SurfaceTest, CopyToImageWidensEachPixelAndLeavesWhatLiesOutsideZero)
{
    const auto source = MakeSurface(4, 3);
    {
        const Surface::Pixels pixels = source->Lock();
        pixels.Row(1)[2] = 0xF81F;
        pixels.Row(2)[3] = 0x07E0;
    }
    const Image image = source->CopyToImage(2, 1, 4, 3);
    ASSERT_EQ(image.width(), 4u);
    ASSERT_EQ(image.height(), 3u);
    EXPECT_FALSE(image.hasAlpha());
    EXPECT_EQ(image.Pixel(0, 0), 0xFFF800F8u);
    EXPECT_EQ(image.Pixel(1, 1), 0xFF00FC00u);
    EXPECT_EQ(image.Pixel(1, 0), 0xFF000000u);
    for (uint32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(image.Pixel(2, y), 0u);
        EXPECT_EQ(image.Pixel(3, y), 0u);
    }
    EXPECT_EQ(image.Pixel(0, 2), 0u);

    EXPECT_TRUE(source->CopyToImage(0, 0, 0, 3).empty());
    const Image outside = source->CopyToImage(10, 10, 2, 2);
    ASSERT_EQ(outside.byteCount(), 16u);
    EXPECT_EQ(outside.Pixel(1, 1), 0u);
}

TEST_F(SurfaceTest, ASurfaceThatWasNotMadeIgnoresDrawing)
{
    Surface surface;
    display().Release();
    EXPECT_FALSE(surface.Create(4, 4));
    EXPECT_EQ(surface.width(), 4u);
    EXPECT_FALSE(surface.Lock());
    surface.FillRect(0, 0, 4, 4, {});
    surface.FillRectBlended(0, 0, 4, 4, {});
    const Image copy = surface.CopyToImage(0, 0, 2, 2);
    EXPECT_EQ(copy.Pixel(0, 0), 0u);
}

} // namespace
