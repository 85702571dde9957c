#include "ImagingTest.h"

#include "platform/imaging/JpegDecoder.h"

namespace {

using ScaleTest = ImagingTest;

uint32_t Grey(BYTE level)
{
    return 0xFF000000 | (uint32_t(level) * 0x010101u);
}

} // namespace

TEST_F(ScaleTest, EachHintWeighsTheSourcePixelsItsOwnWay)
{
    // Greys whose mixes differ for each way of weighing them.
    const Pixels source =
        Pixels::Of(4, 2, {Grey(0), Grey(40), Grey(80), Grey(120), Grey(160), Grey(200), Grey(240), Grey(50)});
    ComPtr<IImage> image = Load(MakeBmp(source));
    ASSERT_TRUE(image);
    const struct {
        const char* name;
        InterpolationHint hint;
        UINT width;
        Pixels expected;
    } cases[] = {
        {.name = "nearest takes the pixel under the centre",
         .hint = InterpolationHintNearestNeighbor,
         .width = 1,
         .expected = Pixels::Of(1, 1, {Grey(240)})},
        {.name = "averaging takes all the pixels covered",
         .hint = InterpolationHintAveraging,
         .width = 1,
         .expected = Pixels::Of(1, 1, {Grey(111)})},
        {.name = "default averages when reducing",
         .hint = InterpolationHintDefault,
         .width = 1,
         .expected = Pixels::Of(1, 1, {Grey(111)})},
        {.name = "bilinear takes the four around the centre",
         .hint = InterpolationHintBilinear,
         .width = 1,
         .expected = Pixels::Of(1, 1, {Grey(140)})},
        {.name = "bicubic reaches as far as the reduction, the outer pixels negative",
         .hint = InterpolationHintBicubic,
         .width = 1,
         .expected = Pixels::Of(1, 1, {Grey(110)})},
        {.name = "nearest halving",
         .hint = InterpolationHintNearestNeighbor,
         .width = 2,
         .expected = Pixels::Of(2, 1, {Grey(200), Grey(50)})},
        {.name = "averaging halving",
         .hint = InterpolationHintAveraging,
         .width = 2,
         .expected = Pixels::Of(2, 1, {Grey(100), Grey(123)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmapImage> bitmap;
        ASSERT_EQ(factory().CreateBitmapFromImage(image.get(), c.width, 1, PixelFormat32bppARGB, c.hint,
                                                  bitmap.Out()),
                  S_OK);
        EXPECT_EQ(Read(bitmap.get()), c.expected);
    }
}

// Lines one pixel wide, reduced by three: a filter that samples only the
// pixels nearest each centre would land on a line or miss it, breaking thin
// lines and edges into steps.
TEST_F(ScaleTest, BicubicReductionBlendsEveryPixelItCovers)
{
    Pixels stripes{.width = 12, .height = 1};
    for (UINT x = 0; x < stripes.width; ++x)
        stripes.argb.push_back(Grey(x % 2 == 0 ? 0 : 255));
    ComPtr<IImage> image = Load(MakeBmp(stripes));
    ASSERT_TRUE(image);
    ComPtr<IBitmapImage> bitmap;
    ASSERT_EQ(factory().CreateBitmapFromImage(image.get(), 4, 1, PixelFormat32bppARGB,
                                              InterpolationHintBicubic, bitmap.Out()),
              S_OK);
    const Pixels reduced = Read(bitmap.get());
    for (UINT x = 0; x < 4; ++x) {
        const BYTE level = BYTE(reduced.at(x, 0));
        EXPECT_GT(level, 80) << x;
        EXPECT_LT(level, 175) << x;
    }
}

TEST_F(ScaleTest, EnlargingBlendsOrRepeats)
{
    ComPtr<IImage> image = Load(MakeBmp(Pixels::Of(2, 1, {Grey(0), Grey(255)})));
    ASSERT_TRUE(image);
    const struct {
        const char* name;
        InterpolationHint hint;
        Pixels expected;
    } cases[] = {
        {.name = "default is bilinear",
         .hint = InterpolationHintDefault,
         .expected = Pixels::Of(4, 1, {Grey(0), Grey(64), Grey(191), Grey(255)})},
        {.name = "nearest repeats",
         .hint = InterpolationHintNearestNeighbor,
         .expected = Pixels::Of(4, 1, {Grey(0), Grey(0), Grey(255), Grey(255)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmapImage> bitmap;
        ASSERT_EQ(
            factory().CreateBitmapFromImage(image.get(), 4, 1, PixelFormat32bppARGB, c.hint, bitmap.Out()),
            S_OK);
        EXPECT_EQ(Read(bitmap.get()), c.expected);
    }
}

TEST_F(ScaleTest, TransparentPixelsLendNoColour)
{
    ComPtr<IImage> image = Load(MakePng(Pixels::Of(2, 1, {0x00FF0000, 0xFF0000FF}), PngKind::Rgba));
    ASSERT_TRUE(image);
    for (InterpolationHint hint : {InterpolationHintAveraging, InterpolationHintBilinear}) {
        SCOPED_TRACE(hint);
        ComPtr<IBitmapImage> bitmap;
        ASSERT_EQ(
            factory().CreateBitmapFromImage(image.get(), 1, 1, PixelFormat32bppARGB, hint, bitmap.Out()),
            S_OK);
        EXPECT_EQ(Read(bitmap.get()), Pixels::Of(1, 1, {0x800000FF}));
    }
}

TEST_F(ScaleTest, JpegDecodesReducedWhenTheReductionIsStillLargeEnough)
{
    const struct {
        const char* name;
        UINT width, height, minimumWidth, minimumHeight, reduction;
    } cases[] = {
        {.name = "an eighth exactly",
         .width = 1600,
         .height = 1200,
         .minimumWidth = 200,
         .minimumHeight = 150,
         .reduction = 8},
        {.name = "an eighth rounds up",
         .width = 1601,
         .height = 1201,
         .minimumWidth = 201,
         .minimumHeight = 151,
         .reduction = 8},
        {.name = "one pixel more wants a quarter",
         .width = 1600,
         .height = 1200,
         .minimumWidth = 201,
         .minimumHeight = 150,
         .reduction = 4},
        {.name = "the height decides too",
         .width = 1600,
         .height = 1200,
         .minimumWidth = 10,
         .minimumHeight = 301,
         .reduction = 2},
        {.name = "a half",
         .width = 1600,
         .height = 1200,
         .minimumWidth = 800,
         .minimumHeight = 600,
         .reduction = 2},
        {.name = "full size",
         .width = 1600,
         .height = 1200,
         .minimumWidth = 801,
         .minimumHeight = 1,
         .reduction = 1},
        {.name = "enlarging",
         .width = 16,
         .height = 16,
         .minimumWidth = 32,
         .minimumHeight = 32,
         .reduction = 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::JpegDecoder::ReductionFor(c.width, c.height, c.minimumWidth, c.minimumHeight),
                  c.reduction);
    }

    const Pixels photo = Pixels::Quarters(1600, 1200, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF);
    ComPtr<IImage> image = Load(MakeJpeg(photo, {.quality = 80}));
    ASSERT_TRUE(image);
    ComPtr<IBitmapImage> bitmap;
    ASSERT_EQ(factory().CreateBitmapFromImage(image.get(), 160, 120, PixelFormat32bppARGB,
                                              InterpolationHintDefault, bitmap.Out()),
              S_OK);
    const Pixels small = Read(bitmap.get());
    ASSERT_EQ(small.width, 160u);
    ASSERT_EQ(small.height, 120u);
    for (UINT y : {30u, 90u})
        for (UINT x : {40u, 120u}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            ExpectClose(Pixels::Of(1, 1, {small.at(x, y)}), Pixels::Of(1, 1, {photo.at(x * 10, y * 10)}), 6);
        }
}

TEST_F(ScaleTest, SizeAndFormatDefaultToTheImages)
{
    const Pixels opaque = Pixels::Of(3, 1, {0xFFFF0000, 0xFF00FF00, 0xFF848284});
    const struct {
        const char* name;
        std::vector<BYTE> file;
        PixelFormatID asked;
        PixelFormatID made;
    } cases[] = {
        {.name = "opaque",
         .file = MakePng(opaque, PngKind::Rgb),
         .asked = PixelFormatDontCare,
         .made = PixelFormat24bppRGB},
        {.name = "with alpha",
         .file = MakePng(opaque, PngKind::Rgba),
         .asked = PixelFormatDontCare,
         .made = PixelFormat32bppARGB},
        {.name = "asked for 5-6-5",
         .file = MakePng(opaque, PngKind::Rgb),
         .asked = PixelFormat16bppRGB565,
         .made = PixelFormat16bppRGB565},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IImage> image = Load(c.file);
        ComPtr<IBitmapImage> bitmap;
        ASSERT_EQ(factory().CreateBitmapFromImage(image.get(), 0, 0, c.asked, InterpolationHintDefault,
                                                  bitmap.Out()),
                  S_OK);
        SIZE size{};
        EXPECT_EQ(bitmap->GetSize(&size), S_OK);
        EXPECT_EQ(size.cx, 3);
        EXPECT_EQ(size.cy, 1);
        PixelFormatID format = -1;
        EXPECT_EQ(bitmap->GetPixelFormatID(&format), S_OK);
        EXPECT_EQ(format, c.made);
        EXPECT_EQ(Read(bitmap.get()), opaque);
    }
}

TEST_F(ScaleTest, RefusedRequestsLeaveNoBitmap)
{
    ComPtr<IImage> image = Load(MakeBmp(Pixels::Of(1, 1, {Grey(9)})));
    ASSERT_TRUE(image);
    const struct {
        const char* name;
        IImage* image;
        PixelFormatID format;
        InterpolationHint hint;
        HRESULT result;
    } cases[] = {
        {.name = "indexed",
         .image = image.get(),
         .format = PixelFormat8bppIndexed,
         .hint = InterpolationHintDefault,
         .result = IMGERR_NOCONVERSION},
        {.name = "unknown format",
         .image = image.get(),
         .format = 0x12345,
         .hint = InterpolationHintDefault,
         .result = IMGERR_NOCONVERSION},
        {.name = "unknown hint",
         .image = image.get(),
         .format = PixelFormat32bppARGB,
         .hint = InterpolationHint(7),
         .result = E_INVALIDARG},
        {.name = "no image",
         .image = nullptr,
         .format = PixelFormat32bppARGB,
         .hint = InterpolationHintDefault,
         .result = E_INVALIDARG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IBitmapImage* bitmap = reinterpret_cast<IBitmapImage*>(0x1234);
        EXPECT_EQ(factory().CreateBitmapFromImage(c.image, 2, 2, c.format, c.hint, &bitmap), c.result);
        EXPECT_EQ(bitmap, nullptr);
    }
    SCOPED_TRACE("too large to hold");
    IBitmapImage* bitmap = reinterpret_cast<IBitmapImage*>(0x1234);
    EXPECT_EQ(factory().CreateBitmapFromImage(image.get(), 70000, 2, PixelFormat32bppARGB,
                                              InterpolationHintDefault, &bitmap),
              E_INVALIDARG);
    EXPECT_EQ(bitmap, nullptr);
}
