/*
 * Checks how BitmapImage stores, copies, flattens, tints and draws pictures when there is no
 * DirectDraw. A picture without alpha becomes a GDI bitmap and one with alpha stays a pixel copy
 * that is blended while drawing. The tests draw into a memory context made by Target and compare
 * its rows with 5-6-5 words worked out beforehand. Blending goes through a DIB section shared by
 * the living bitmaps, as wide as the screen and 150 rows high, so several tests depend on which
 * bitmaps are alive and on the screen's size at that moment.
 */
#include "UiTest.h"

#include "app/Log.h"
#include "platform/device/DeviceSettings.h"
#include "platform/gdi/gdi.h"
#include "ui/BitmapImage.h"
#include "ui/ImageFile.h"

#include "ui/PixelBlend.h"

#include <gmock/gmock.h>

#include <optional>
#include <vector>

namespace {

using testing::HasSubstr;

// A display without DirectDraw: pictures are GDI bitmaps or pixel copies and
// are drawn into a device context, here a memory context over a 16-bit DIB
// whose pixels the test reads.
class GdiBitmapTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_FALSE(Display::HasDirectDraw());
    }
    void TearDown() override
    {
        // A test that made no target has nothing to release. The old object is selected back
        // first, since GDI does not delete a bitmap that is still selected into a context.
        if (dc_) {
            SelectObject(dc_, previous_);
            DeleteDC(dc_);
            DeleteObject(dib_);
        }
        UiTest::TearDown();
    }

    // Makes the context and the bitmap under it and keeps both in the fixture, which releases them
    // in TearDown. A second call overwrites the handles, so a test that needs several targets has
    // to release the previous one itself.
    HDC Target(int width, int height, uint16_t fill)
    {
        // With BI_BITFIELDS the three colour masks must follow the header directly in memory,
        // hence the struct. The negative height makes the rows run from top to bottom, so row 0
        // comes first in bits_.
        struct {
            BITMAPINFOHEADER header;
            DWORD masks[3];
        } info{{.biSize = kBitmapInfoHeaderSize,
                .biWidth = width,
                .biHeight = -height,
                .biPlanes = 1,
                .biBitCount = 16,
                .biCompression = BI_BITFIELDS},
               {0xF800, 0x07E0, 0x001F}};
        void* bits = nullptr;
        dib_ = CreateDIBSection(0, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, 0, 0);
        EXPECT_NE(dib_, HBITMAP(0));
        // The pixels belong to the DIB section and are gone once it is deleted.
        bits_ = static_cast<uint16_t*>(bits);
        width_ = width;
        dc_ = CreateCompatibleDC(0);
        previous_ = SelectObject(dc_, dib_);
        std::fill(bits_, bits_ + width * height, fill);
        return dc_;
    }
    uint16_t TargetAt(int x, int y) const { return bits_[y * width_ + x]; }
    // Returns a copy, so a row taken before a drawing call can be compared with the same row
    // afterwards.
    std::vector<uint16_t> TargetLine(int y) const
    {
        // A DIB section's rows start at whole 32-bit words.
        const int rowUnits = (width_ + 1) / 2 * 2;
        // A row of width 7 takes (7 + 1) / 2 * 2 = 8 units and the unit of padding is left out of
        // the copy; a row of width 8 takes 8 and has none.
        return std::vector<uint16_t>(bits_ + y * rowUnits, bits_ + y * rowUnits + width_);
    }

    HBITMAP dib_ = 0;
    HDC dc_ = 0;
    HGDIOBJ previous_ = 0;
    uint16_t* bits_ = nullptr;
    int width_ = 0;
};

TEST_F(GdiBitmapTest, PicturesWithoutAlphaBecomeGdiBitmaps)
{
    const BitmapImage opaque(Solid(3, 2, 0xFFC86432, false));
    EXPECT_NE(opaque.gdiBitmap(), HBITMAP(0));
    EXPECT_EQ(opaque.surface().ddSurface(), nullptr);
    EXPECT_EQ(opaque.pixelCopy(), nullptr);
    const BitmapImage withAlpha(Solid(3, 2, 0x80C86432, true));
    EXPECT_EQ(withAlpha.gdiBitmap(), HBITMAP(0));
    EXPECT_NE(withAlpha.pixelCopy(), nullptr);

    BITMAP record{};
    // GetObjectW returns the number of bytes it stored, so this also proves that the handle is a
    // bitmap.
    ASSERT_EQ(GetObjectW(opaque.gdiBitmap(), sizeof record, &record), int(sizeof record));
    EXPECT_EQ(record.bmWidth, 3);
    EXPECT_EQ(record.bmHeight, 2);
    EXPECT_EQ(record.bmBitsPixel, 16);
}

TEST_F(GdiBitmapTest, DrawToDCCopiesGdiBitmapsAndBlendsPixelCopies)
{
    const BitmapImage opaque(Columns({0xFFC86432, 0xFF000000}, 1, false));
    const BitmapImage blended(Columns({0x80C86432, 0x00C86432, 0xFEC86432}, 1, true));
    // Filled with white, so untouched pixels read 0xFFFF and the half-transparent one has a known
    // background.
    HDC dc = Target(8, 3, 0xFFFF);
    // A width and height of 0 draw the whole picture. 200, 100, 50 in 5-6-5 is 25, 25, 6, or
    // 0xCB26.
    opaque.DrawToDC(dc, 1, 0, 0, 0, 0, 0);
    blended.DrawToDC(dc, 4, 1, 0, 0, 0, 0);
    // Tiled three times over, cut by the left edge: column 1 first.
    opaque.DrawToDC(dc, -1, 2, 0, 0, 6, 1);
    EXPECT_EQ(TargetLine(0),
              (std::vector<uint16_t>{0xFFFF, 0xCB26, 0x0000, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    // Half over white as on a surface; alpha 0 keeps; 254 blends.
    EXPECT_EQ(TargetLine(1),
              (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xE592, 0xFFFF, 0xCB26, 0xFFFF}));
    // The six columns start at x = -1, so the first, of colour 0, is cut off. What remains is 1,
    // 0, 1, 0, 1 on pixels 0 to 4.
    EXPECT_EQ(TargetLine(2),
              (std::vector<uint16_t>{0x0000, 0xCB26, 0x0000, 0xCB26, 0x0000, 0xFFFF, 0xFFFF, 0xFFFF}));
}

TEST_F(GdiBitmapTest, APieceTallerThanTheSharedDibBlendsThroughItsOwn)
{
    // 200 rows do not fit the 150 of the shared section, so the last row shows whether the part
    // beyond them was blended as well. Half of 200, 100, 50 over black is 100, 50, 25, which is
    // 12, 12, 3 in 5-6-5, or 0x6183.
    const BitmapImage tall(Solid(2, 200, 0x80C86432, true));
    HDC dc = Target(3, 200, 0x0000);
    tall.DrawToDC(dc, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(TargetLine(0), (std::vector<uint16_t>{0x0000, 0x6183, 0x6183}));
    EXPECT_EQ(TargetLine(199), (std::vector<uint16_t>{0x0000, 0x6183, 0x6183}));

    // Wider than the screen as well.
    const BitmapImage wide(Solid(500, 1, 0x80C86432, true));
    HDC wideDc = CreateCompatibleDC(0);
    void* bits = nullptr;
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info{{.biSize = kBitmapInfoHeaderSize,
            .biWidth = 500,
            .biHeight = -1,
            .biPlanes = 1,
            .biBitCount = 16,
            .biCompression = BI_BITFIELDS},
           {0xF800, 0x07E0, 0x001F}};
    HBITMAP wideDib =
        CreateDIBSection(0, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, 0, 0);
    ASSERT_NE(wideDib, HBITMAP(0));
    HGDIOBJ previous = SelectObject(wideDc, wideDib);
    wide.DrawToDC(wideDc, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(static_cast<uint16_t*>(bits)[499], 0x6183);
    // These handles are local, so TearDown does not know them and they are released here, in the
    // same order as there.
    SelectObject(wideDc, previous);
    DeleteDC(wideDc);
    DeleteObject(wideDib);
}

TEST_F(GdiBitmapTest, AKindZeroFileIsReadIntoAGdiBitmap)
{
    ASSERT_TRUE(ImageFile::Save(u"\\p.dat", Columns({0xFFC86432, 0xFFFFFFFF}, 2, false)));
    BitmapImage bitmap;
    ASSERT_TRUE(ImageFile::Load(u"\\p.dat", bitmap));
    ASSERT_NE(bitmap.gdiBitmap(), HBITMAP(0));
    HDC dc = Target(2, 2, 0x1234);
    bitmap.DrawToDC(dc, 0, 0, 0, 0, 0, 0);
    // The second row is checked, so rows stored in the wrong order or with the wrong pitch would
    // show.
    EXPECT_EQ(TargetLine(1), (std::vector<uint16_t>{0xCB26, 0xFFFF}));
}

TEST_F(GdiBitmapTest, CopyFromCopiesTheGdiBitmap)
{
    // Held by pointer so that it can be destroyed before the copy is drawn: a copy that merely
    // borrowed the handle would then have nothing to draw.
    auto original = std::make_unique<BitmapImage>(Columns({0xFFC86432, 0xFFFFFFFF}, 1, false));
    const BitmapImage copy(*original);
    ASSERT_NE(copy.gdiBitmap(), HBITMAP(0));
    EXPECT_NE(copy.gdiBitmap(), original->gdiBitmap());
    original.reset();
    HDC dc = Target(2, 1, 0x1234);
    copy.DrawToDC(dc, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(TargetLine(0), (std::vector<uint16_t>{0xCB26, 0xFFFF}));
}

TEST_F(GdiBitmapTest, FlatteningAndTintingWorkOnTheGdiBitmap)
{
    BitmapImage onColour(Columns({0x80C86432, 0x00C86432}, 2, true));
    onColour.FlattenOnColor({.red = 0, .green = 0, .blue = 0, .alpha = 255}, 1, 0);
    // Flattening leaves no alpha, so the pixel copy has turned into a GDI bitmap. Over black the
    // half-transparent column gives 0x6183 and the clear one the background itself.
    ASSERT_NE(onColour.gdiBitmap(), HBITMAP(0));
    EXPECT_EQ(onColour.height(), 1u);
    HDC dc = Target(2, 3, 0x1234);
    onColour.DrawToDC(dc, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(TargetLine(0), (std::vector<uint16_t>{0x6183, 0x0000}));

    const BitmapImage background(Solid(2, 1, 0xFFFFFFFF, false));
    BitmapImage onImage(Columns({0x80C86432, 0xFFC86432}, 1, true));
    onImage.FlattenOnImage(background, 0, 0, 0, 0);
    ASSERT_NE(onImage.gdiBitmap(), HBITMAP(0));
    onImage.DrawToDC(dc, 0, 1, 0, 0, 0, 0);
    EXPECT_EQ(TargetLine(1), (std::vector<uint16_t>{0xE592, 0xCB26}));

    const BitmapImage mask(Columns({0xFF000000, 0x00000000}, 1, true));
    BitmapImage tinted(Solid(2, 1, 0xFFFFFFFF, false));
    // The mask's alpha decides where the tint goes. Black at 200 leaves 56/256 of the white in the
    // first column, about 54 of 248, or 6 of 31 in red and blue; the second column is masked out
    // and stays white.
    tinted.DrawTinted({.red = 0, .green = 0, .blue = 0, .alpha = 200}, mask, 0, 0);
    tinted.DrawToDC(dc, 0, 2, 0, 0, 0, 0);
    EXPECT_EQ(TargetLine(2), (std::vector<uint16_t>{0x31A6, 0xFFFF}));
}

TEST_F(GdiBitmapTest, WithoutTheSharedDibNothingIsDrawnThroughGdi)
{
    // No DIB section can be wider than 16384 pixels.
    device().settings().SetScreen({.width = 20000, .height = 800});
    {
        const BitmapImage opaque(Solid(2, 1, 0xFFC86432, false));
        const BitmapImage blended(Solid(2, 1, 0xFFC86432, true));
        HDC dc = Target(2, 2, 0x1234);
        // Even the picture without alpha needs the shared section, so both rows keep the fill.
        opaque.DrawToDC(dc, 0, 0, 0, 0, 0, 0);
        blended.DrawToDC(dc, 0, 1, 0, 0, 0, 0);
        EXPECT_EQ(TargetLine(0), std::vector<uint16_t>(2, 0x1234));
        EXPECT_EQ(TargetLine(1), std::vector<uint16_t>(2, 0x1234));
    }
    EXPECT_THAT(ReadHostFile(GetLogFilePath()),
                HasSubstr("Warning: BI::Initialize error (0x8): can't create DIBSection (w=20000,h=150)\n"));

    // The last bitmap took the failed state with it; the next one starts over.
    device().settings().SetScreen({.width = 480, .height = 800});
    const BitmapImage opaque(Solid(2, 1, 0xFFC86432, false));
    opaque.DrawToDC(dc_, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(TargetLine(0), std::vector<uint16_t>(2, 0xCB26));
}

TEST_F(GdiBitmapTest, BlendColorTintsTheRectangleByTheColoursAlphaOutOf256)
{
    struct Case {
        const char* name;
        int width;
        int height;
        RECT area;
        SkinColor colour;
        // A bitmap alive shares its DIB section, which takes rectangles up
        // to the screen's width and 150 rows.
        bool shared;
    };
    // The screen is 480 wide and the shared section 150 rows high, so widths of 483 and heights of
    // 151 are just too large for it.
    const Case cases[] = {
        {"half, odd width, shared section", 7, 3, {1, 1, 6, 3}, {200, 100, 50, 128}, true},
        {"opaque", 5, 2, {0, 0, 5, 2}, {10, 250, 130, 255}, true},
        {"clear", 5, 2, {0, 0, 5, 2}, {255, 255, 255, 0}, true},
        {"a little, odd width, a section of its own", 9, 2, {2, 0, 9, 2}, {0, 0, 255, 30}, false},
        {"wider than the screen", 483, 2, {0, 0, 483, 2}, {90, 60, 30, 200}, true},
        {"taller than the shared section", 3, 151, {0, 0, 3, 151}, {90, 60, 30, 200}, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Keeps the shared section alive during the blend. When it stays empty no bitmap exists,
        // and BlendColor, which is static, has to manage with a section of its own.
        std::optional<BitmapImage> keeper;
        if (row.shared)
            keeper.emplace(Solid(1, 1, 0xFF000000, false));
        HDC dc = Target(row.width, row.height, 0);
        // A different pixel everywhere.
        const int rowUnits = (row.width + 1) / 2 * 2;
        // The multiplier is odd, so products modulo 65536 differ for different pixel numbers, and
        // there are fewer than 1000 pixels here.
        for (int y = 0; y < row.height; ++y)
            for (int x = 0; x < row.width; ++x)
                bits_[y * rowUnits + x] = uint16_t(0x9E3B * (y * row.width + x + 1));
        std::vector<std::vector<uint16_t>> before;
        for (int y = 0; y < row.height; ++y)
            before.push_back(TargetLine(y));

        BitmapImage::BlendColor(dc, row.area.left, row.area.top, row.area.right - row.area.left,
                                row.area.bottom - row.area.top, row.colour);
        const uint32_t alpha = row.colour.alpha;
        for (int y = 0; y < row.height; ++y) {
            const std::vector<uint16_t> line = TargetLine(y);
            for (int x = 0; x < row.width; ++x) {
                const uint16_t old = before[size_t(y)][size_t(x)];
                uint16_t expected = old;
                if (x >= row.area.left && x < row.area.right && y >= row.area.top && y < row.area.bottom) {
                    // The weights add up to 256, so a sum is at most 255 * 256 = 65280 and fits 16
                    // bits; its top 5 or 6 bits are the channel. Red 200 at alpha 128 over 0 gives
                    // 25600, or 0x6400, of which 0x6000 is kept. At alpha 0 the old pixel returns
                    // unchanged.
                    const uint32_t red = row.colour.red * alpha + (256 - alpha) * pixel::Red565(old);
                    const uint32_t green = row.colour.green * alpha + (256 - alpha) * pixel::Green565(old);
                    const uint32_t blue = row.colour.blue * alpha + (256 - alpha) * pixel::Blue565(old);
                    expected = uint16_t((red & 0xF800) | (((green >> 10) << 5) & 0x7E0) | (blue >> 11));
                }
                ASSERT_EQ(line[size_t(x)], expected) << x << "," << y;
            }
        }
        // Makes room for the next row's target. With dc_ at 0 TearDown releases nothing twice,
        // while a failed ASSERT above leaves the target for it.
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(dib_);
        dc_ = 0;
    }
}

TEST_F(GdiBitmapTest, BlendColorLogsARectangleNoSectionCanHoldWithTheColourInHex)
{
    HDC dc = Target(2, 2, 0x1234);
    // The log prints the colour as one number with alpha on top and red at the bottom: 0x80, 0x32,
    // 0x64, 0x96.
    BitmapImage::BlendColor(dc, 0, 1, 20000, 2, {0x96, 0x64, 0x32, 0x80});
    EXPECT_EQ(TargetLine(1), std::vector<uint16_t>(2, 0x1234));
    EXPECT_THAT(
        ReadHostFile(GetLogFilePath()),
        HasSubstr("BI::BC error (0x8): can't create DIBSection (x=0,y=1,w=20000,h=2,c=0x80326496)\n"));
}

} // namespace
