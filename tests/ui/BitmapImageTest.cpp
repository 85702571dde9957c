#include "UiTest.h"

#include "ui/BitmapImage.h"

namespace {

// Column i of a test strip is red (i + 1) x 8 with alpha 255: its 5-6-5 word
// is (i + 1) << 11, so a drawn pixel names the column it came from.
uint32_t ColumnPixel(int column)
{
    return 0xFF000000u | uint32_t((column + 1) * 8) << 16;
}

std::vector<int> ColumnsOf(const std::vector<uint16_t>& line)
{
    std::vector<int> columns;
    for (uint16_t pixel : line)
        columns.push_back(pixel ? (pixel >> 11) - 1 : -1);
    return columns;
}

enum class Form { PixelCopy, Surface };

class BitmapImageTest : public DirectDrawUiTest {
protected:
    // A strip of the given columns kept as a pixel copy (alpha flag set, every
    // pixel opaque) or as a surface.
    static std::unique_ptr<BitmapImage> Strip(int columns, int rows, Form form)
    {
        std::vector<uint32_t> pixels;
        for (int i = 0; i < columns; ++i)
            pixels.push_back(ColumnPixel(i));
        auto bitmap = std::make_unique<BitmapImage>(Columns(pixels, uint32_t(rows), form == Form::PixelCopy));
        EXPECT_EQ(bitmap->pixelCopy() != nullptr, form == Form::PixelCopy);
        EXPECT_EQ(bitmap->surface().ddSurface() != nullptr, form == Form::Surface);
        return bitmap;
    }
};

TEST_F(BitmapImageTest, AssignKeepsPicturesWithAlphaAndMasksAsPixelsAndTheRestAsSurfaces)
{
    const BitmapImage withAlpha(Solid(3, 2, 0x80FF0000, true));
    ASSERT_NE(withAlpha.pixelCopy(), nullptr);
    EXPECT_EQ(withAlpha.pixelCopy()->Pixel(2, 1), 0x80FF0000u);
    EXPECT_EQ(withAlpha.surface().ddSurface(), nullptr);

    Image mask;
    ASSERT_TRUE(mask.SetData(3, 2, nullptr, false, true));
    const BitmapImage masked(mask);
    ASSERT_NE(masked.pixelCopy(), nullptr);
    EXPECT_TRUE(masked.pixelCopy()->isOneByte());

    // Alpha is dropped: a transparent pixel of a picture without the flag is
    // stored opaque.
    const BitmapImage opaque(Solid(3, 2, 0x00C86432, false));
    EXPECT_EQ(opaque.pixelCopy(), nullptr);
    EXPECT_EQ(opaque.gdiBitmap(), HBITMAP(0));
    ASSERT_NE(opaque.surface().ddSurface(), nullptr);
    EXPECT_EQ(opaque.width(), 3u);
    EXPECT_EQ(opaque.height(), 2u);
    EXPECT_EQ(At(opaque.surface(), 2, 1), 0xCB26);

    const BitmapImage empty(Image{});
    EXPECT_FALSE(empty.hasPixels());
    EXPECT_EQ(empty.width(), 0u);
}

TEST_F(BitmapImageTest, CopyFromKeepsTheForm)
{
    for (const Form form : {Form::PixelCopy, Form::Surface}) {
        SCOPED_TRACE(form == Form::PixelCopy ? "pixel copy" : "surface");
        const auto original = Strip(4, 2, form);
        const BitmapImage copy(*original);
        EXPECT_EQ(copy.width(), 4u);
        EXPECT_EQ(copy.height(), 2u);
        EXPECT_EQ(copy.pixelCopy() != nullptr, form == Form::PixelCopy);
        ASSERT_EQ(copy.surface().ddSurface() != nullptr, form == Form::Surface);
        if (form == Form::Surface) {
            EXPECT_NE(copy.surface().ddSurface(), original->surface().ddSurface());
        }
        const auto target = MakeSurface(4, 1);
        copy.Draw(*target, 0, 0, 0, 1);
        EXPECT_EQ(ColumnsOf(Line(*target, 0)), (std::vector<int>{0, 1, 2, 3}));
    }
}

TEST_F(BitmapImageTest, DrawBlendsEachPixelByItsAlpha)
{
    const struct {
        const char* name;
        uint32_t source;
        uint16_t under;
        uint16_t expected;
    } cases[] = {
        {.name = "opaque replaces", .source = 0xFFC86432, .under = 0xFFFF, .expected = 0xCB26},
        {.name = "zero alpha keeps", .source = 0x00C86432, .under = 0x1234, .expected = 0x1234},
        // 128 x s / 256: 100, 50, 25, packed by their top bits.
        {.name = "half alpha over black", .source = 0x80C86432, .under = 0x0000, .expected = 0x6183},
        // (200 + 248) / 2, (100 + 252) / 2, (50 + 248) / 2.
        {.name = "half alpha over white", .source = 0x80C86432, .under = 0xFFFF, .expected = 0xE592},
        // (7 x 254 + 248 x 2) / 256 = 8: a little of the white comes through,
        // where replacing would give 0.
        {.name = "254 is still blended", .source = 0xFE070000, .under = 0xFFFF, .expected = 0x0800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BitmapImage bitmap(Solid(2, 1, c.source, true));
        const auto target = MakeSurface(4, 2, c.under);
        bitmap.Draw(*target, 1, 1);
        EXPECT_EQ(Line(*target, 1), (std::vector<uint16_t>{c.under, c.expected, c.expected, c.under}));
        EXPECT_EQ(Line(*target, 0), std::vector<uint16_t>(4, c.under));
    }
}

TEST_F(BitmapImageTest, DrawOpaqueIgnoresAlpha)
{
    const BitmapImage bitmap(Columns({0x00C86432, 0x80C86432}, 1, true));
    const auto target = MakeSurface(3, 1, 0xFFFF);
    bitmap.DrawOpaque(*target, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(Line(*target, 0), (std::vector<uint16_t>{0xFFFF, 0xCB26, 0xCB26}));
}

TEST_F(BitmapImageTest, DrawClipsAndTilesTheSameForEveryForm)
{
    const struct {
        const char* name;
        int x, sourceX, width, tileWidth;
        // The source column of each of the 16 destination pixels; -1 untouched.
        std::vector<int> columns;
    } cases[] = {
        {.name = "the image",
         .x = 2,
         .sourceX = 0,
         .width = 0,
         .tileWidth = 0,
         .columns = {-1, -1, 0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {.name = "a region three times the image width tiles it",
         .x = 1,
         .sourceX = 0,
         .width = 12,
         .tileWidth = 0,
         .columns = {-1, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, -1, -1, -1}},
        {.name = "a part repeats from the image's left edge",
         .x = 0,
         .sourceX = 2,
         .width = 6,
         .tileWidth = 0,
         .columns = {2, 3, 0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {.name = "a tile repeats from its own start",
         .x = 0,
         .sourceX = 1,
         .width = 7,
         .tileWidth = 2,
         .columns = {1, 2, 1, 2, 1, 2, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {.name = "negative x moves the source on",
         .x = -3,
         .sourceX = 0,
         .width = 12,
         .tileWidth = 0,
         .columns = {3, 0, 1, 2, 3, 0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1}},
        {.name = "negative x beyond the image width wraps",
         .x = -6,
         .sourceX = 0,
         .width = 12,
         .tileWidth = 0,
         .columns = {2, 3, 0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {.name = "negative x drops whole tiles and cuts the first",
         .x = -3,
         .sourceX = 1,
         .width = 8,
         .tileWidth = 2,
         .columns = {2, 1, 2, 1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {.name = "cut at the right edge",
         .x = 14,
         .sourceX = 0,
         .width = 0,
         .tileWidth = 0,
         .columns = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1}},
        {.name = "at the right edge draws nothing",
         .x = 16,
         .sourceX = 0,
         .width = 0,
         .tileWidth = 0,
         .columns = std::vector<int>(16, -1)},
        {.name = "ending left of the surface draws nothing",
         .x = -4,
         .sourceX = 0,
         .width = 4,
         .tileWidth = 0,
         .columns = std::vector<int>(16, -1)},
    };
    for (const Form form : {Form::PixelCopy, Form::Surface}) {
        const auto strip = Strip(4, 1, form);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(form == Form::PixelCopy ? "pixel copy: " : "surface: ") + c.name);
            const auto target = MakeSurface(16, 1);
            strip->Draw(*target, c.x, 0, c.sourceX, 0, c.width, 0, c.tileWidth, 0);
            EXPECT_EQ(ColumnsOf(Line(*target, 0)), c.columns);
        }
    }
}

TEST_F(BitmapImageTest, DrawTilesAndClipsRowsLikeColumns)
{
    // Row r of a 1 x 3 image is red (r + 1) x 8.
    Image rows;
    rows.SetData(1, 3, nullptr, true);
    for (uint32_t y = 0; y < 3; ++y)
        rows.SetPixel(0, y, ColumnPixel(int(y)));
    const BitmapImage bitmap(rows);
    const auto target = MakeSurface(1, 8);
    bitmap.Draw(*target, 0, -2, 0, 0, 1, 9);
    std::vector<uint16_t> column;
    for (int y = 0; y < 8; ++y)
        column.push_back(At(*target, 0, y));
    EXPECT_EQ(ColumnsOf(column), (std::vector<int>{2, 0, 1, 2, 0, 1, 2, -1}));
}

TEST_F(BitmapImageTest, DrawFrameDrawsOneOfEqualFramesCentredAtThePoint)
{
    // 4 frames on a 100-pixel strip are 25 wide; frame k is red (k + 1) x 8.
    Image strip;
    strip.SetData(100, 2, nullptr, true);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 100; ++x)
            strip.SetPixel(x, y, ColumnPixel(int(x / 25)));
    const BitmapImage bitmap(strip);
    const auto target = MakeSurface(100, 4);
    bitmap.DrawFrame(*target, 50, 2, 2, 4);
    // Left 50 - 12, top 2 - 1.
    const std::vector<int> drawn = ColumnsOf(Line(*target, 1));
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ(drawn[size_t(x)], x >= 38 && x < 63 ? 2 : -1) << x;
    EXPECT_EQ(ColumnsOf(Line(*target, 2))[50], 2);
    EXPECT_EQ(ColumnsOf(Line(*target, 0))[50], -1);
    EXPECT_EQ(ColumnsOf(Line(*target, 3))[50], -1);
}

TEST_F(BitmapImageTest, DrawThreePartStretchesTheMiddleBetweenTheEnds)
{
    // 9 columns in thirds of 3; the pressed half below has green set.
    Image image;
    image.SetData(9, 4, nullptr, true);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 9; ++x)
            image.SetPixel(x, y, ColumnPixel(int(x)) | (y >= 2 ? 0x00000800u : 0));
    const BitmapImage bitmap(image);
    for (const ThreePartRow row : {ThreePartRow::Normal, ThreePartRow::Pressed}) {
        SCOPED_TRACE(row == ThreePartRow::Pressed ? "pressed" : "normal");
        const auto target = MakeSurface(20, 3);
        bitmap.DrawThreePart(*target, 2, 0, 14, row);
        const uint16_t green = row == ThreePartRow::Pressed ? 0x0040 : 0;
        std::vector<uint16_t> expected(20, 0);
        const int columns[14] = {0, 1, 2, 3, 4, 5, 3, 4, 5, 3, 4, 6, 7, 8};
        for (int i = 0; i < 14; ++i)
            expected[size_t(2 + i)] = uint16_t((columns[i] + 1) << 11 | green);
        EXPECT_EQ(Line(*target, 0), expected);
        EXPECT_EQ(Line(*target, 1), expected);
        EXPECT_EQ(Line(*target, 2), std::vector<uint16_t>(20, 0));
    }
}

TEST_F(BitmapImageTest, DrawMaskedDrawsTheColoursThroughTheMask)
{
    Image oneByte;
    oneByte.SetData(3, 1, nullptr, false, true);
    oneByte.pixels()[0] = 255;
    oneByte.pixels()[1] = 128;
    oneByte.pixels()[2] = 0;
    const BitmapImage byteMask(oneByte);
    const BitmapImage wordMask(Columns({0xFF000000, 0x80000000, 0x00000000}, 1, true));
    // The colours from column 1 on: 200, 100, 50 opaque.
    const BitmapImage colours(Columns({0xFF000000, 0xFFC86432, 0xFFC86432, 0xFFC86432}, 1, true));
    for (const BitmapImage* mask : {&byteMask, &wordMask}) {
        SCOPED_TRACE(mask == &byteMask ? "8-bit mask" : "32-bit mask");
        const auto target = MakeSurface(5, 1);
        mask->DrawMasked(*target, 1, 0, colours, 1, 0, 0, 0);
        EXPECT_EQ(Line(*target, 0), (std::vector<uint16_t>{0, 0xCB26, 0x6183, 0, 0}));

        // Cut by the left edge: the mask and the colours move on together.
        const auto cut = MakeSurface(5, 1);
        mask->DrawMasked(*cut, -1, 0, colours, 1, 0, 0, 0);
        EXPECT_EQ(Line(*cut, 0), (std::vector<uint16_t>{0x6183, 0, 0, 0, 0}));

        // Cut to the colours: only one colour column is left from 3 on.
        const auto short_ = MakeSurface(5, 1, 0xFFFF);
        mask->DrawMasked(*short_, 0, 0, colours, 3, 0, 0, 0);
        EXPECT_EQ(Line(*short_, 0), (std::vector<uint16_t>{0xCB26, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    }

    const auto target = MakeSurface(5, 1, 0x1234);
    const BitmapImage surfaceColours(Solid(3, 1, 0xFFC86432, false));
    byteMask.DrawMasked(*target, 0, 0, surfaceColours, 0, 0, 0, 0);
    EXPECT_EQ(Line(*target, 0), std::vector<uint16_t>(5, 0x1234));
}

TEST_F(BitmapImageTest, DrawTintedPaintsTheColourThroughTheMaskIntoTheImage)
{
    // Mask alpha 255, 128, 0; colour alpha 200 gives 200, 100 (128 x 200 / 255)
    // and 0.
    const BitmapImage mask(Columns({0xFF000000, 0x80000000, 0x00000000}, 2, true));
    BitmapImage image(Solid(3, 2, 0xFFFFFFFF, false));
    image.DrawTinted({.red = 0, .green = 0, .blue = 0, .alpha = 200}, mask, 1, 1);
    EXPECT_EQ(Line(image.surface(), 0), std::vector<uint16_t>(3, 0xFFFF));
    // Widened white 248, 252, 248 times 56 / 256 and times 156 / 256.
    EXPECT_EQ(Line(image.surface(), 1), (std::vector<uint16_t>{0x31A6, 0x94D2, 0xFFFF}));

    // Without a pixel copy the mask is ignored and the rows filled, weighed
    // by 255.
    const BitmapImage plainMask(Solid(3, 2, 0xFF000000, false));
    BitmapImage filled(Solid(3, 2, 0xFF000000, false));
    filled.DrawTinted({.red = 255, .green = 255, .blue = 255, .alpha = 128}, plainMask, 0, 0);
    EXPECT_EQ(Line(filled.surface(), 0), std::vector<uint16_t>(3, 0x8410));
    EXPECT_EQ(Line(filled.surface(), 1), std::vector<uint16_t>(3, 0x8410));
}

TEST_F(BitmapImageTest, ApplyAlphaColorMixesByTheColoursAlphaOver255)
{
    // Blue 10, green 100, red 200, alpha 77.
    BitmapImage bitmap(Solid(2, 1, 0x4DC8640A, true));
    bitmap.ApplyAlphaColor({.red = 255, .green = 0, .blue = 0, .alpha = 51});
    // (255 x 51 + 200 x 204) / 255, 100 x 204 / 255, 10 x 204 / 255.
    EXPECT_EQ(bitmap.pixelCopy()->Pixel(0, 0), 0x4DD35008u);
    EXPECT_EQ(bitmap.pixelCopy()->Pixel(1, 0), 0x4DD35008u);
}

TEST_F(BitmapImageTest, FlattenOnColorTurnsTheRowsIntoASurface)
{
    // Rows of alpha 255, 128 and 0.
    Image image;
    image.SetData(2, 3, nullptr, true);
    const uint32_t rows[3] = {0xFFC86432, 0x80C86432, 0x00C86432};
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 2; ++x)
            image.SetPixel(x, y, rows[y]);
    const struct {
        const char* name;
        int firstRow, rows;
        std::vector<uint16_t> column;
    } cases[] = {
        // Over black: 128 x s / 256.
        {.name = "to the bottom", .firstRow = 1, .rows = 0, .column = {0x6183, 0x0000}},
        {.name = "all rows", .firstRow = 0, .rows = 3, .column = {0xCB26, 0x6183, 0x0000}},
        {.name = "rows cut to the image", .firstRow = 0, .rows = 9, .column = {0xCB26, 0x6183, 0x0000}},
        {.name = "one row", .firstRow = 2, .rows = 1, .column = {0x0000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapImage bitmap(image);
        bitmap.FlattenOnColor({.red = 0, .green = 0, .blue = 0, .alpha = 255}, c.firstRow, c.rows);
        EXPECT_EQ(bitmap.pixelCopy(), nullptr);
        ASSERT_NE(bitmap.surface().ddSurface(), nullptr);
        EXPECT_EQ(bitmap.width(), 2u);
        ASSERT_EQ(bitmap.height(), c.column.size());
        for (size_t y = 0; y < c.column.size(); ++y)
            EXPECT_EQ(Line(bitmap.surface(), int(y)), std::vector<uint16_t>(2, c.column[y]));
    }

    BitmapImage onWhite(image);
    onWhite.FlattenOnColor({.red = 255, .green = 255, .blue = 255, .alpha = 0}, 0, 0);
    // A transparent pixel takes the colour; a half one weighs its 8-bit
    // channels by 128 / 256: (200 + 255) / 2, (100 + 255) / 2, (50 + 255) / 2.
    EXPECT_EQ(At(onWhite.surface(), 0, 2), 0xFFFF);
    EXPECT_EQ(At(onWhite.surface(), 0, 1), 0xE593);

    BitmapImage outside(image);
    outside.FlattenOnColor({}, 3, 0);
    EXPECT_NE(outside.pixelCopy(), nullptr);
}

TEST_F(BitmapImageTest, FlattenOnImageBlendsOverTheBackgroundDrawnOpaque)
{
    // The background's columns from column 1 on, alpha ignored.
    const BitmapImage background(Columns({0x00000000, 0x00FFFFFF, 0x00000000}, 4, true));
    BitmapImage item(Columns({0x80C86432, 0xFFC86432}, 3, true));
    item.FlattenOnImage(background, 1, 0, 1, 0);
    EXPECT_EQ(item.pixelCopy(), nullptr);
    ASSERT_NE(item.surface().ddSurface(), nullptr);
    ASSERT_EQ(item.height(), 2u);
    // Half over white, half over black; the opaque column is its own.
    EXPECT_EQ(Line(item.surface(), 0), (std::vector<uint16_t>{0xE592, 0xCB26}));
    EXPECT_EQ(Line(item.surface(), 1), (std::vector<uint16_t>{0xE592, 0xCB26}));
}

TEST_F(BitmapImageTest, EmptyImagesDrawNothing)
{
    const BitmapImage empty;
    const auto target = MakeSurface(4, 4, 0x1234);
    empty.Draw(*target, 0, 0);
    empty.DrawOpaque(*target, 0, 0, 0, 0, 4, 4);
    empty.DrawFrame(*target, 2, 2, 0, 1);
    empty.DrawThreePart(*target, 0, 0, 4, ThreePartRow::Normal);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(Line(*target, y), std::vector<uint16_t>(4, 0x1234));
}

} // namespace
