#include "image/Image.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <array>

namespace {

Image Solid(uint32_t width, uint32_t height, uint32_t pixel, bool alpha = false)
{
    Image image;
    image.SetData(width, height, nullptr, alpha);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.SetPixel(x, y, pixel);
    return image;
}

uint8_t Red(uint32_t pixel)
{
    return uint8_t(pixel >> 16);
}

class ImageCopyPixelsTo565 : public DeviceTest {};
class ImageCopyRect : public DeviceTest {};
class ImageDither : public DeviceTest {};
class ImageFitSize : public DeviceTest {};
class ImageResample : public DeviceTest {};
class ImageRotate : public DeviceTest {};
class ImageSetData : public DeviceTest {};

TEST_F(ImageFitSize, ModesFollowTheBoxAndTheAspectRatio)
{
    struct Case {
        const char* name;
        uint32_t width, height;
        FitMode mode;
        uint32_t sourceWidth, sourceHeight;
        uint32_t expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {"missing width takes the height, then fits", 0, 100, FitMode::Inside, 400, 200, 100, 50},
        {"missing height takes the width", 100, 0, FitMode::Inside, 200, 400, 50, 100},
        {"no larger keeps a smaller source", 800, 600, FitMode::InsideNoLarger, 640, 480, 640, 480},
        {"inside grows a smaller source", 800, 600, FitMode::Inside, 640, 480, 800, 600},
        {"cover exceeds the box on one side", 100, 100, FitMode::Cover, 400, 200, 200, 100},
        {"cover of a tall source", 100, 100, FitMode::Cover, 200, 400, 100, 200},
        {"source size", 10, 10, FitMode::Source, 33, 44, 33, 44},
        {"box as given", 10, 20, FitMode::Box, 33, 44, 10, 20},
        {"unknown mode leaves the box", 10, 20, FitMode(9), 33, 44, 10, 20},
        {"an empty box stays empty", 0, 0, FitMode::Inside, 33, 44, 0, 0},
        {"inside, a source without width", 10, 10, FitMode::Inside, 0, 44, 0, 0},
        {"no larger, a source without height", 800, 600, FitMode::InsideNoLarger, 640, 0, 0, 0},
        {"cover, a source without width", 10, 10, FitMode::Cover, 0, 44, 0, 0},
        {"cover, a source without height", 10, 10, FitMode::Cover, 33, 0, 0, 0},
        {"inside, a thin wide source keeps a row", 100, 100, FitMode::Inside, 100000, 1, 100, 1},
        {"inside, a thin tall source keeps a column", 100, 100, FitMode::Inside, 1, 100000, 1, 100},
        {"no larger, a thin source larger than the box", 50, 50, FitMode::InsideNoLarger, 1, 1000, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t width = c.width, height = c.height;
        Image::FitSize(width, height, c.mode, c.sourceWidth, c.sourceHeight);
        EXPECT_EQ(width, c.expectedWidth);
        EXPECT_EQ(height, c.expectedHeight);
    }
}

TEST_F(ImageResample, AveragesEachBoxAndEnlargesWithoutEmptyBoxes)
{
    Image stripes;
    stripes.SetData(4, 1, nullptr, false);
    const std::array<uint32_t, 4> reds = {0xFF000000, 0xFF640000, 0xFFC80000, 0xFF000000};
    for (uint32_t x = 0; x < 4; ++x)
        stripes.SetPixel(x, 0, reds[x]);

    const Image halved = stripes.Resample(2, 1, FitMode::Box);
    ASSERT_EQ(halved.width(), 2u);
    EXPECT_EQ(Red(halved.Pixel(0, 0)), 50);
    EXPECT_EQ(Red(halved.Pixel(1, 0)), 100);
    EXPECT_EQ(halved.Pixel(0, 0) >> 24, 0xFFu) << "alpha is averaged like the colours";

    const Image enlarged = stripes.Resample(9, 3, FitMode::Box);
    ASSERT_EQ(enlarged.width(), 9u);
    ASSERT_EQ(enlarged.height(), 3u);
    for (uint32_t x = 0; x < 9; ++x) {
        SCOPED_TRACE(x);
        const uint8_t red = Red(enlarged.Pixel(x, 1));
        EXPECT_TRUE(red == 0 || red == 100 || red == 200) << "every target pixel repeats a source pixel";
    }
    EXPECT_EQ(Red(enlarged.Pixel(8, 2)), 0);
}

TEST_F(ImageResample, ScaleToFitKeepsTheAspectRatioAndTheAlphaFlag)
{
    Image image = Solid(400, 200, 0x80102030, true);
    uint32_t width = 100, height = 100;
    image.ScaleToFit(width, height);
    EXPECT_EQ(width, 100u);
    EXPECT_EQ(height, 50u);
    EXPECT_EQ(image.width(), 100u);
    EXPECT_EQ(image.height(), 50u);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_EQ(image.Pixel(99, 49), 0x80102030u);
}

TEST_F(ImageCopyRect, CopiesTheRectangleWithItsFlagsAndRefusesOneOutside)
{
    Image image;
    image.SetData(4, 3, nullptr, true);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            image.SetPixel(x, y, y * 10 + x);

    const Image part = image.CopyRect(1, 1, 3, 2);
    ASSERT_EQ(part.width(), 3u);
    ASSERT_EQ(part.height(), 2u);
    EXPECT_TRUE(part.hasAlpha());
    EXPECT_EQ(part.Pixel(0, 0), 11u);
    EXPECT_EQ(part.Pixel(2, 1), 23u);

    const struct {
        const char* name;
        uint32_t left, top, width, height;
    } outside[] = {
        {"empty", 0, 0, 0, 2},
        {"past the right edge", 2, 0, 3, 1},
        {"past the bottom", 0, 2, 1, 2},
        {"starting beyond", 4, 0, 1, 1},
        {"wrapping around", 1, 0, 0xFFFFFFFF, 1},
    };
    for (const auto& c : outside) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(image.CopyRect(c.left, c.top, c.width, c.height).empty());
    }
}

TEST_F(ImageRotate, TurnsBothWays)
{
    Image image;
    image.SetData(3, 2, nullptr, false);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x)
            image.SetPixel(x, y, y * 10 + x);

    Image clockwise = image;
    clockwise.Rotate(true);
    ASSERT_EQ(clockwise.width(), 2u);
    ASSERT_EQ(clockwise.height(), 3u);
    // The bottom-left corner comes to the top-left.
    EXPECT_EQ(clockwise.Pixel(0, 0), 10u);
    EXPECT_EQ(clockwise.Pixel(1, 0), 0u);
    EXPECT_EQ(clockwise.Pixel(0, 2), 12u);

    Image back = clockwise;
    back.Rotate(false);
    EXPECT_EQ(back.width(), 3u);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x)
            EXPECT_EQ(back.Pixel(x, y), y * 10 + x);
}

TEST_F(ImageDither, ExactPicturesStayAndOthersRoundByPosition)
{
    Image exact = Solid(5, 5, 0xFFF8FCF8);
    exact.DitherTo565();
    EXPECT_EQ(exact.Pixel(3, 3), 0xFFF8FCF8u);

    for (uint32_t red : {250u, 255u}) {
        Image image = Solid(4, 4, 0xFF000000 | red << 16 | 0x0103);
        image.DitherTo565();
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                EXPECT_EQ(Red(image.Pixel(x, y)), 248) << red << " at " << x << "," << y;
    }

    Image nine = Solid(4, 4, 0xFF090000);
    nine.DitherTo565();
    // The threshold 1 sits at y = 2, x = 1 and y = 0, x = 3 of the tile.
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const bool up = (y == 2 && x == 1) || (y == 0 && x == 3);
            EXPECT_EQ(Red(nine.Pixel(x, y)), up ? 16 : 8) << x << "," << y;
        }
    }
    EXPECT_TRUE(nine.IsExact565());
}

TEST_F(ImageCopyPixelsTo565, ConvertsAndRefusesASmallBuffer)
{
    const Image image = Solid(2, 2, 0x80FF8040);
    std::array<uint16_t, 4> buffer;
    buffer.fill(0xBEEF);
    EXPECT_FALSE(image.CopyPixelsTo565(buffer.data(), 3));
    EXPECT_EQ(buffer[0], 0xBEEF) << "nothing is written into a buffer that is too small";
    ASSERT_TRUE(image.CopyPixelsTo565(buffer.data(), 4));
    EXPECT_EQ(buffer[3], 0xFC08);
}

TEST_F(ImageSetData, RefusesSizesItCannotHold)
{
    Image image = Solid(2, 2, 1);
    EXPECT_FALSE(image.SetData(Image::kMaxSide + 1, 1, nullptr, true));
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(image.width(), 0u);
    EXPECT_FALSE(image.hasAlpha());
    EXPECT_FALSE(image.SetData(2, 2, Image::PixelBuffer(15), false)) << "a buffer of the wrong size";
    EXPECT_TRUE(image.SetData(2, 2, Image::PixelBuffer(4), false, true));
    EXPECT_TRUE(image.isOneByte());
}

} // namespace
