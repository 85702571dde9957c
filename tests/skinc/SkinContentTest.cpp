/*
 * Compiles small manifests and checks the bytes that come out: header, tables, colours and pixels.
 * Each test writes its artwork, compiles, reads an image's offset from the table at its number
 * times four, and follows that offset to the image. Opaque pictures are checked as inflated 5-6-5
 * words, pictures with alpha through the packed image reader. The offsets below hold for the
 * current layout; the test of the old versions works out its own.
 */
#include "SkinCompilerTest.h"

#include "support/TestPictures.h"

#include <cstdlib>

namespace {

// Left half opaque red, right half half-transparent blue.
constexpr char kHalvesSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2">
  <rect width="2" height="2" fill="#ff0000"/>
  <rect x="2" width="2" height="2" fill="#0000ff" fill-opacity="0.5"/>
</svg>)";

// Its 8x4 size halves to whole pixels, and its single colour lets every stored pixel be compared
// with one value.
constexpr char kOpaqueSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4">
  <rect width="8" height="4" fill="#336699"/>
</svg>)";

// Offsets in a current-version file of full tables: the 32-byte header, 577
// image offsets, 119 colours, then 46 colour sets.
constexpr size_t kOffsets = 32;
// 32 + 577 * 4 = 2340.
constexpr size_t kColors = kOffsets + 577 * 4;
// 2340 + 119 * 4 = 2816.
constexpr size_t kColorSets = kColors + 119 * 4;
// A set is four colours of four bytes, so the tables end at 2816 + 46 * 16 = 3552, and the first
// image starts there without a gap.
constexpr size_t kImages = kColorSets + 46 * 16;

// Compares the four bytes of a pixel one by one, so that a small difference in a high channel is
// not taken for a huge one. With a tolerance of 1, 0x7F0000FF is near 0x800000FF: only the alpha
// differs, 127 against 128.
bool Near(uint32_t actual, uint32_t expected, uint32_t tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        // Signed, because the difference may be negative; an unsigned subtraction would wrap
        // round.
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > int(tolerance))
            return false;
    }
    return true;
}

} // namespace

// Gives the last entry of the colour and colour set tables and one image, so a table of the wrong
// length would shift the values read after it. Entries the source leaves out must still take up
// their place: 0xFFFFFFFF for an image, opaque black for a colour. A colour is stored with red in
// the lowest byte and alpha in the highest, so #2f80ed80 becomes 0x80ED802F, and #102030 without
// alpha becomes 0xFF302010.
TEST_F(SkinCompilerTest, WritesTheHeaderAndFullTablesOfTheCurrentVersion)
{
    WriteSource("art/halves.svg", kHalvesSvg);
    WriteManifest("color 0 CropBackground #102030\n"
                  "define accent #2f80ed80\n"
                  "color 118 SearchEditBackground accent\n"
                  "colorset 45 DialMatchCount #010203 #040506 #07080904 accent\n"
                  "image 89 ListRow art/halves.svg\n");
    ASSERT_TRUE(Compile()) << Messages();
    const std::string skin = Skin();

    const struct {
        const char* name;
        size_t offset;
        uint32_t expected;
    } fields[] = {
        {.name = "version", .offset = 0, .expected = 1300},
        {.name = "width", .offset = 4, .expected = 240},
        {.name = "height", .offset = 8, .expected = 320},
        {.name = "colour count", .offset = 12, .expected = 119},
        {.name = "colour set count", .offset = 16, .expected = 46},
        {.name = "image count", .offset = 20, .expected = 577},
        {.name = "first reserved word", .offset = 24, .expected = 0},
        {.name = "second reserved word", .offset = 28, .expected = 0},
        {.name = "offset of image 0, which the source lacks", .offset = kOffsets, .expected = 0xFFFFFFFF},
        {.name = "offset of image 89: the first image", .offset = kOffsets + 89 * 4, .expected = kImages},
        {.name = "offset of image 90, which the source lacks",
         .offset = kOffsets + 90 * 4,
         .expected = 0xFFFFFFFF},
        {.name = "colour 0, #rrggbb: opaque", .offset = kColors, .expected = 0xFF302010},
        {.name = "colour 1, not given: opaque black", .offset = kColors + 4, .expected = 0xFF000000},
        {.name = "colour 118 by a defined name", .offset = kColors + 118 * 4, .expected = 0x80ED802F},
        {.name = "colour set 0, not given: opaque black", .offset = kColorSets, .expected = 0xFF000000},
        {.name = "colour set 45, first colour", .offset = kColorSets + 45 * 16, .expected = 0xFF030201},
        {.name = "colour set 45, third colour with alpha",
         .offset = kColorSets + 45 * 16 + 8,
         .expected = 0x04090807},
        {.name = "colour set 45, fourth colour by name",
         .offset = kColorSets + 45 * 16 + 12,
         .expected = 0x80ED802F},
    };
    for (const auto& field : fields) {
        // Names the field in a failure, which would otherwise show just two numbers.
        SCOPED_TRACE(field.name);
        EXPECT_EQ(U32(skin, field.offset), field.expected);
    }
}

TEST_F(SkinCompilerTest, KeepsSvgTransparencyStraightAndStoresOpaqueArtworkAs565)
{
    WriteSource("art/halves.svg", kHalvesSvg);
    WriteSource("art/opaque.svg", kOpaqueSvg);
    WriteManifest("image 89 ListRow art/halves.svg\n"
                  "image 90 ListRowSelected art/opaque.svg\n");
    ASSERT_TRUE(Compile()) << Messages();
    const std::string skin = Skin();

    const uint32_t halves = U32(skin, kOffsets + 89 * 4);
    // The first byte of an image is its kind: 1 here for four bytes a pixel with alpha, 0 below
    // for 5-6-5. It is asserted before the pixels are read because ReadImage returns pictures with
    // alpha alone.
    ASSERT_EQ(skin[halves], 1) << "a picture with transparent parts is kept with its alpha";
    const Image image = ReadImage(halves);
    ASSERT_EQ(image.width(), 4u);
    ASSERT_EQ(image.height(), 2u);
    // Read pixels have alpha in the top byte, then red, green and blue, unlike the colour table,
    // where red is lowest.
    EXPECT_EQ(image.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.Pixel(1, 1), 0xFFFF0000u);
    // Straight, not premultiplied: half-covered blue is still full blue.
    EXPECT_TRUE(Near(image.Pixel(3, 1), 0x800000FF, 1)) << std::hex << image.Pixel(3, 1);

    const uint32_t opaque = U32(skin, kOffsets + 90 * 4);
    ASSERT_EQ(skin[opaque], 0) << "an opaque picture is stored as 5-6-5";
    // The width follows the kind byte, and the height follows the width four bytes on.
    EXPECT_EQ(U32(skin, opaque + 1), 8u);
    EXPECT_EQ(U32(skin, opaque + 5), 4u);
    const std::string words = Inflated(skin, opaque);
    // 8 * 4 pixels of two bytes make 64 bytes. The loop below steps by two, so the size must be
    // right before it starts.
    ASSERT_EQ(words.size(), 8u * 4 * 2);
    const uint16_t expected = To565(0xFF336699);
    for (size_t i = 0; i < words.size(); i += 2)
        ASSERT_EQ(uint16_t(uint8_t(words[i]) | uint8_t(words[i + 1]) << 8), expected) << "pixel " << i / 2;
}

TEST_F(SkinCompilerTest, ReadsPngThroughTheImagingWithoutTheWhiteItIsDrawnOver)
{
    // Four colours, one a quarter, so that a swapped row, column or channel shows up at one of the
    // corners checked below.
    WriteSourceBytes(
        "art/rgb.png",
        MakePng(Pixels::Quarters(4, 4, 0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0), PngKind::Rgb));
    // Half-transparent, fully transparent and opaque pixels side by side: each takes its own path
    // through the removal of the white background.
    WriteSourceBytes("art/rgba.png",
                     MakePng(Pixels::Of(3, 1, {0x80336699, 0x00FFFFFF, 0xFF00FF00}), PngKind::Rgba));
    WriteManifest("image 103 ListTexture art/rgb.png\n"
                  "image 360 - art/rgba.png\n");
    ASSERT_TRUE(Compile()) << Messages();
    const std::string skin = Skin();

    const uint32_t rgb = U32(skin, kOffsets + 103 * 4);
    ASSERT_EQ(skin[rgb], 0);
    const std::string words = Inflated(skin, rgb);
    ASSERT_EQ(words.size(), 4u * 4 * 2);
    const auto word = [&](int x, int y) {
        // Rows are stored without padding, top row first: pixel (3, 0) is at byte 6 and pixel (0,
        // 3) at byte 24.
        const size_t at = size_t(y * 4 + x) * 2;
        return uint16_t(uint8_t(words[at]) | uint8_t(words[at + 1]) << 8);
    };
    EXPECT_EQ(word(0, 0), To565(0xFF102030));
    EXPECT_EQ(word(3, 0), To565(0xFF405060));
    EXPECT_EQ(word(0, 3), To565(0xFF708090));
    EXPECT_EQ(word(3, 3), To565(0xFFA0B0C0));

    const Image rgba = ReadImage(U32(skin, kOffsets + 360 * 4));
    ASSERT_EQ(rgba.width(), 3u);
    // The half-transparent pixel has a tolerance, as its colour is worked out from rounded
    // channels; the opaque one below must match exactly.
    EXPECT_TRUE(Near(rgba.Pixel(0, 0), 0x80336699, 2)) << std::hex << rgba.Pixel(0, 0);
    // Only the alpha is compared: a fully transparent pixel shows no colour, so the one stored
    // with it does not matter.
    EXPECT_EQ(rgba.Pixel(1, 0) >> 24, 0u);
    EXPECT_EQ(rgba.Pixel(2, 0), 0xFF00FF00u);
}

// The scale applies to the artwork's own size and to a size given on the image line alike: 8x4
// becomes 4x2, and 30x10 becomes 15x5. The same SVG serves both rows, so the given size has to win
// over the SVG's own.
TEST_F(SkinCompilerTest, DrawsArtworkAtItsDesignSizeTimesTheScale)
{
    WriteSource("art/opaque.svg", kOpaqueSvg);
    // The transparent pixels carry blue too. Averaging the four gives an alpha of (255 + 0 + 255 +
    // 0) / 4, about 127, while the colour stays full blue.
    WriteSourceBytes(
        "art/rgba.png",
        MakePng(Pixels::Of(2, 2, {0xFF0000FF, 0x000000FF, 0xFF0000FF, 0x000000FF}), PngKind::Rgba));
    WriteManifest("scale 0.5\n"
                  "image 89 ListRow art/opaque.svg\n"
                  "image 90 ListRowSelected art/opaque.svg 30x10\n"
                  "image 360 - art/rgba.png\n");
    ASSERT_TRUE(Compile()) << Messages();
    const std::string skin = Skin();

    const struct {
        const char* name;
        uint32_t number;
        uint32_t width;
        uint32_t height;
    } cases[] = {
        {.name = "the SVG's own size, halved", .number = 89, .width = 4, .height = 2},
        {.name = "a design size given in the source, halved", .number = 90, .width = 15, .height = 5},
        {.name = "a PNG, halved", .number = 360, .width = 1, .height = 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const uint32_t offset = U32(skin, kOffsets + row.number * 4);
        EXPECT_EQ(U32(skin, offset + 1), row.width);
        EXPECT_EQ(U32(skin, offset + 5), row.height);
    }
    // A blue pixel beside a transparent one averages to half-covered blue,
    // not to a blue washed out by the white the imaging drew on.
    const Image halved = ReadImage(U32(skin, kOffsets + 360 * 4));
    // ReadImage returns an empty image when it fails, and there would be no pixel to look at
    // below.
    ASSERT_FALSE(halved.empty());
    EXPECT_TRUE(Near(halved.Pixel(0, 0), 0x7F0000FF, 2)) << std::hex << halved.Pixel(0, 0);
}

// The old layout has no counts in its header and no colour sets, so a reader finds the tables by
// their fixed lengths alone. The source gives colour 113 and image 482, the last number of each
// table, to pin down where the tables end.
TEST_F(SkinCompilerTest, WritesTheOldLayoutForVersions1210And1200)
{
    WriteSource("art/opaque.svg", kOpaqueSvg);
    WriteManifest("color 0 CropBackground #102030\n"
                  "color 113 TodayPanelTint #405060\n"
                  "image 89 ListRow art/opaque.svg\n"
                  "image 482 TodayDataFirst+2 art/opaque.svg\n");
    // 12 header bytes, exactly 483 offsets, exactly 114 colours, images.
    constexpr size_t kOldColors = 12 + 483 * 4;
    // The colours start at 12 + 483 * 4 = 1944 and the images at 1944 + 114 * 4 = 2400.
    constexpr size_t kOldImages = kOldColors + 114 * 4;
    // Both versions must come out in the same layout; the first word is what tells them apart.
    for (const uint32_t version : {1210u, 1200u}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(Compile(version)) << Messages();
        const std::string skin = Skin();
        EXPECT_EQ(U32(skin, 0), version);
        EXPECT_EQ(U32(skin, 4), 240u);
        EXPECT_EQ(U32(skin, 8), 320u);
        EXPECT_EQ(U32(skin, 12), 0xFFFFFFFFu) << "image 0";
        // The lowest image number given is written first, straight after the colours.
        EXPECT_EQ(U32(skin, 12 + 89 * 4), kOldImages);
        EXPECT_NE(U32(skin, 12 + 482 * 4), 0xFFFFFFFFu);
        EXPECT_EQ(U32(skin, kOldColors), 0xFF302010u);
        EXPECT_EQ(U32(skin, kOldColors + 113 * 4), 0xFF605040u);
        EXPECT_EQ(skin[kOldImages], 0) << "the first image's kind";
        EXPECT_EQ(U32(skin, kOldImages + 1), 8u) << "the first image's width";
    }
}
