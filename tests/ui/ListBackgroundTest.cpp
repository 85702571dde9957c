#include "ListTest.h"

#include "ui/BitmapImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Row y of the picture is rows[y], one pixel wide.
Image RowsImage(const std::vector<uint32_t>& rows, uint32_t width = 1)
{
    Image image;
    image.SetData(width, uint32_t(rows.size()), nullptr, false);
    for (uint32_t y = 0; y < rows.size(); ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.SetPixel(x, y, rows[y]);
    return image;
}

uint16_t To565(uint32_t pixel)
{
    return SkinColor{.red = uint8_t(pixel >> 16), .green = uint8_t(pixel >> 8), .blue = uint8_t(pixel)}
        .To565();
}

constexpr uint32_t kTexture[] = {0xFF100000, 0xFF200000, 0xFF300000, 0xFF400000};
constexpr uint32_t kEdge[] = {0xFF001000, 0xFF002000, 0xFF003000, 0xFF004000, 0xFF005000, 0xFF006000};
constexpr uint32_t kMark = 0xFF0000F0;
constexpr uint16_t kUntouched = 0x1111;

class ListBackgroundTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        // Three items, 90 pixels of content; the list is 200 x 300.
        list().SetItems(UniformItems(3, 30), ListControl::OffsetReset::Reset,
                        ListControl::HeaderReserve::Off);
        target_ = MakeSurface(200, 300, kUntouched);
        // Made once DirectDraw is there, as surfaces.
        texture_.Assign(RowsImage({std::begin(kTexture), std::end(kTexture)}));
        edge_.Assign(RowsImage({std::begin(kEdge), std::end(kEdge)}));
        mark_.Assign(RowsImage(std::vector<uint32_t>(5, kMark), 2));
    }

    BitmapImage texture_;
    BitmapImage edge_;
    BitmapImage mark_;
    std::unique_ptr<Surface> target_;
};

TEST_F(ListBackgroundTest, TheTextureFollowsTheContentAndTheEdgeMarksTheEnds)
{
    // Past the last item, from content offset 90: the texture's third row
    // first, under the upper half of the edge.
    list().DrawListBackground(*target_, 0, 3, 0, &texture_, &edge_, &mark_);
    const struct {
        int y;
        uint32_t pixel;
    } below[] = {{0, kEdge[0]},
                 {2, kEdge[2]},
                 {3, kTexture[(90 + 3) % 4]},
                 {4, kTexture[(90 + 4) % 4]},
                 {299, kTexture[(90 + 299) % 4]}};
    for (const auto& row : below) {
        EXPECT_EQ(At(*target_, 0, row.y), To565(row.pixel)) << "below, row " << row.y;
        EXPECT_EQ(At(*target_, 199, row.y), To565(row.pixel)) << "below, row " << row.y;
    }

    // Above the list, as Draw paints it: the page above content offset 0,
    // so that the first item would start at 300.
    Paint(*target_, kUntouched);
    list().DrawListBackground(*target_, 0, -1, -300, &texture_, &edge_, &mark_);
    const struct {
        int x;
        int y;
        uint32_t pixel;
    } above[] = {{0, 0, kTexture[0]}, {0, 1, kTexture[1]}, {0, 296, kTexture[0]},
                 {0, 297, kEdge[3]},  {0, 299, kEdge[5]},  {197, 299, kEdge[5]},
                 {198, 295, kMark},   {199, 299, kMark},   {198, 294, kTexture[2]}};
    for (const auto& pixel : above)
        EXPECT_EQ(At(*target_, pixel.x, pixel.y), To565(pixel.pixel))
            << "above, " << pixel.x << "," << pixel.y;

    // An item's own background covers the item only.
    Paint(*target_, kUntouched);
    list().DrawListBackground(*target_, 10, 1, 0, &texture_, nullptr, nullptr);
    EXPECT_EQ(At(*target_, 0, 10), To565(kTexture[30 % 4]));
    EXPECT_EQ(At(*target_, 0, 39), To565(kTexture[(30 + 29) % 4]));
    EXPECT_EQ(At(*target_, 0, 40), kUntouched);
    EXPECT_EQ(At(*target_, 0, 9), kUntouched);
}

TEST_F(ListBackgroundTest, ThreePartsFillTheRectangleAcrossTheList)
{
    const BitmapImage top(RowsImage(std::vector<uint32_t>(10, 0xFFA00000)));
    const BitmapImage middle(RowsImage({0xFF00B000, 0xFF0000C0}));
    const BitmapImage bottom(RowsImage(std::vector<uint32_t>(10, 0xFFD0D000)));
    list().DrawThreePartBackground(*target_, 5, {0, 0, 200, 50}, &top, &middle, &bottom);
    const struct {
        int y;
        uint16_t pixel;
    } rows[] = {{4, kUntouched},         {5, To565(0xFFA00000)},  {14, To565(0xFFA00000)},
                {15, To565(0xFF00B000)}, {29, To565(0xFF00B000)}, {30, To565(0xFF0000C0)},
                {44, To565(0xFF0000C0)}, {45, To565(0xFFD0D000)}, {54, To565(0xFFD0D000)},
                {55, kUntouched}};
    for (const auto& row : rows) {
        EXPECT_EQ(At(*target_, 0, row.y), row.pixel) << "row " << row.y;
        EXPECT_EQ(At(*target_, 199, row.y), row.pixel) << "row " << row.y;
    }

    // A missing part leaves its place as it was.
    Paint(*target_, kUntouched);
    list().DrawThreePartBackground(*target_, 0, {0, 0, 200, 50}, &top, nullptr, &bottom);
    EXPECT_EQ(At(*target_, 0, 20), kUntouched);
    EXPECT_EQ(At(*target_, 0, 45), To565(0xFFD0D000));
}

TEST_F(ListBackgroundTest, ArtworkNarrowerThanTheListKeepsItsEndsAndDrawsItsMiddleAcross)
{
    // A row of four columns: an accent at the left, two of body, an edge at
    // the right, as on a screen turned wider than the artwork.
    Image picture;
    picture.SetData(4, 1, nullptr, false);
    const uint32_t columns[] = {0xFFF00000, 0xFF00B000, 0xFF00C000, 0xFF0000D0};
    for (uint32_t x = 0; x < 4; ++x)
        picture.SetPixel(x, 0, columns[x]);
    const BitmapImage middle(picture);
    list().DrawThreePartBackground(*target_, 0, {0, 0, 200, 10}, nullptr, &middle, nullptr);
    const struct {
        int x;
        uint32_t pixel;
    } expected[] = {{0, columns[0]},   {1, columns[1]},   {2, columns[2]},  {4, columns[2]},
                    {100, columns[2]}, {198, columns[2]}, {199, columns[3]}};
    for (const auto& c : expected)
        EXPECT_EQ(At(*target_, c.x, 5), To565(c.pixel)) << "column " << c.x;
}

} // namespace
