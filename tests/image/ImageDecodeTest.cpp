/*
 * Checks how Image takes in pictures: which formats it decodes, the size and colours that come
 * out, the alpha flag, and what happens when a picture is refused. The files are encoded in
 * memory, written to the device's file system and read back through LoadFile; where a test needs a
 * certain pixel format or width, a bitmap from the imaging factory goes straight to Decode
 * instead. Images mostly start out holding the sentinel picture, so a refused load can be seen to
 * leave the old picture alone.
 */
#include "PictureTest.h"

#include "app/ScreenMetrics.h"
#include "image/ImagingHelpers.h"
#include "platform/device/DeviceSettings.h"

#include <vector>

using platform::ComPtr;

namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kTransparent = 0x00000000;

// The colours run top left, top right, bottom left, bottom right, and each quarter of the 16 by 16
// picture is 8 pixels wide and high.
const Pixels kOpaque = Pixels::Quarters(16, 16, kRed, kGreen, kBlue, kYellow);
// Transparent black: only a white background makes it white.
const Pixels kSeeThrough = Pixels::Quarters(16, 16, kRed, kGreen, kBlue, kTransparent);

class ImageDecode : public PictureTest {
protected:
    // Hands the path back so that a test can create the file and initialise its path constant in
    // one expression.
    std::u16string Write(std::u16string_view path, const std::string& bytes)
    {
        WriteHostFile(path, bytes);
        return std::u16string(path);
    }

    // The picture of a factory bitmap, with its info.
    ComPtr<IImage> AsImage(IBitmapImage* bitmap, ImageInfo& info)
    {
        // Stays null if the query fails, and info is then left as it was, so callers have to
        // assert on the result before they decode. The checks here are EXPECT ones because ASSERT
        // cannot be used in a function that returns a value.
        ComPtr<IImage> image;
        EXPECT_EQ(bitmap->QueryInterface(IID_IImage, image.OutVoid()), S_OK);
        if (image) {
            EXPECT_EQ(image->GetImageInfo(&info), S_OK);
        }
        return image;
    }

    // Copies the bitmap's pixels row by row from the top as 32-bit ARGB, whatever its own format.
    // A failed lock gives an empty vector, which the caller notices by checking the count.
    std::vector<uint32_t> ReadBitmap(IBitmapImage* bitmap)
    {
        SIZE size{};
        bitmap->GetSize(&size);
        BitmapData data{};
        if (FAILED(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data)))
            return {};
        std::vector<uint32_t> pixels;
        for (LONG y = 0; y < size.cy; ++y) {
            // Stride counts bytes and may exceed four times the width, so the row's address is
            // worked out on a byte pointer before the cast.
            const auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data.Scan0) + y * data.Stride);
            pixels.insert(pixels.end(), row, row + size.cx);
        }
        // The locked memory may only be read until this call, which is why the pixels were copied
        // out first.
        bitmap->UnlockBits(&data);
        return pixels;
    }
};

} // namespace

TEST_F(ImageDecode, EachFormatDecodesOverWhiteWithItsAlphaFlag)
{
    // Fields a case leaves out are zero: no alpha, and colours that must match exactly. Only JPEG
    // is given a tolerance, since its compression is lossy.
    const struct {
        const char* name;
        std::u16string path;
        std::string file;
        // Tells whether transparency was resolved: the see-through quarter is transparent black,
        // so it would come out black if the alpha were merely dropped, and white only if it is
        // drawn over white.
        uint32_t bottomRight;
        bool alpha;
        int tolerance;
    } cases[] = {
        {.name = "jpeg",
         .path = u"\\My Documents\\photo.jpg",
         .file = FileBytes(MakeJpeg(kOpaque)),
         .bottomRight = kYellow,
         .tolerance = 12},
        {.name = "png rgb",
         .path = u"\\My Documents\\rgb.png",
         .file = FileBytes(MakePng(kOpaque, PngKind::Rgb)),
         .bottomRight = kYellow},
        {.name = "png rgba",
         .path = u"\\My Documents\\rgba.png",
         .file = FileBytes(MakePng(kSeeThrough, PngKind::Rgba)),
         .bottomRight = kWhite,
         .alpha = true},
        {.name = "gif",
         .path = u"\\My Documents\\opaque.gif",
         .file = FileBytes(MakeGif(kOpaque)),
         .bottomRight = kYellow},
        {.name = "gif with a transparent colour",
         .path = u"\\My Documents\\clear.gif",
         .file = FileBytes(MakeGif(kSeeThrough)),
         .bottomRight = kWhite,
         .alpha = true},
        {.name = "bmp 24 bits",
         .path = u"\\My Documents\\rgb.bmp",
         .file = FileBytes(MakeBmp(kOpaque)),
         .bottomRight = kYellow},
        {.name = "bmp 32 bits with alpha",
         .path = u"\\My Documents\\rgba.bmp",
         .file = FileBytes(MakeBmp(kSeeThrough, {.bits = 32})),
         .bottomRight = kWhite,
         .alpha = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        WriteHostFile(c.path, c.file);
        Image image = Sentinel();
        ASSERT_TRUE(image.LoadFile(c.path));
        ASSERT_EQ(image.width(), 16u);
        ASSERT_EQ(image.height(), 16u);
        EXPECT_FALSE(image.isOneByte());
        EXPECT_EQ(image.hasAlpha(), c.alpha);
        // 4 and 12 lie in the middle of the 8-pixel quarters, away from the borders where lossy
        // compression could mix two colours.
        ExpectColour(image.Pixel(4, 4), kRed, c.tolerance);
        ExpectColour(image.Pixel(12, 4), kGreen, c.tolerance);
        ExpectColour(image.Pixel(4, 12), kBlue, c.tolerance);
        ExpectColour(image.Pixel(12, 12), c.bottomRight, c.tolerance);
    }
}

TEST_F(ImageDecode, BoxAndFitModeGiveTheDecodedSize)
{
    const std::u16string path =
        Write(u"\\picture.png",
              FileBytes(MakePng(Pixels::Quarters(40, 20, kRed, kGreen, kBlue, kYellow), PngKind::Rgb)));
    // The picture is 40 by 20. Inside takes the smaller ratio: a 10 by 10 box gives min(10/40,
    // 10/20) = 1/4, so 10 by 5. Cover takes the larger, 1/2, so 20 by 10. A zero side is replaced
    // by the picture's own before fitting: 0 by 10 becomes 40 by 10, whose smaller ratio 1/2 gives
    // 20 by 10, where a 10 by 10 box would have given 10 by 5.
    const struct {
        const char* name;
        uint32_t width, height;
        FitMode mode;
        uint32_t expectedWidth, expectedHeight;
    } cases[] = {
        {"own size whatever the box", 10, 10, FitMode::Source, 40, 20},
        {"box as given", 10, 10, FitMode::Box, 10, 10},
        {"inside the box", 10, 10, FitMode::Inside, 10, 5},
        {"inside grows a smaller picture", 80, 80, FitMode::Inside, 80, 40},
        {"no larger keeps a smaller picture", 80, 80, FitMode::InsideNoLarger, 40, 20},
        {"no larger reduces a larger picture", 20, 20, FitMode::InsideNoLarger, 20, 10},
        {"cover", 10, 10, FitMode::Cover, 20, 10},
        {"a missing width is the picture's width, not the box's height", 0, 10, FitMode::Inside, 20, 10},
        {"a missing height is the picture's height", 10, 0, FitMode::Box, 10, 20},
        {"an empty box is the picture's size", 0, 0, FitMode::Box, 40, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = Sentinel();
        ASSERT_TRUE(image.LoadFile(path, c.width, c.height, c.mode, ScaleQuality::Bilinear));
        ASSERT_EQ(image.width(), c.expectedWidth);
        ASSERT_EQ(image.height(), c.expectedHeight);
        EXPECT_FALSE(image.hasAlpha());
        // The corners are the pixels furthest from the colour borders, so they stay pure after
        // scaling and can be compared exactly. In the 10 by 5 result the middle row covers source
        // rows 8 to 11 and straddles the border at row 10.
        ExpectColour(image.Pixel(0, 0), kRed, 0);
        ExpectColour(image.Pixel(image.width() - 1, 0), kGreen, 0);
        ExpectColour(image.Pixel(0, image.height() - 1), kBlue, 0);
        ExpectColour(image.Pixel(image.width() - 1, image.height() - 1), kYellow, 0);
    }
}

TEST_F(ImageDecode, CoverRefusesBoxesLargerThanTwiceTheScreensLongerSide)
{
    // Twice the longer side is 400; twice the shorter would be 200.
    device().settings().SetScreen({.width = 100, .height = 200});
    // Has to follow the change of screen and come before the loads, so that the limit is taken
    // from the new size.
    UpdateScreenMetrics();
    const std::u16string path =
        Write(u"\\picture.bmp", FileBytes(MakeBmp(Pixels::Quarters(40, 20, kRed, kGreen, kBlue, kYellow))));
    // A 200 box needs the factor max(200/40, 200/20) = 10, giving 400 by 200, just at the limit. A
    // 201 box would need 402 by 201. Both boxes are well below 400 themselves, so it is the
    // covering picture's size that counts, not the box's.
    const struct {
        const char* name;
        uint32_t box;
        FitMode mode;
        bool decoded;
        uint32_t expectedWidth, expectedHeight;
    } cases[] = {
        {"cover up to the limit", 200, FitMode::Cover, true, 400, 200},
        {"cover past the limit", 201, FitMode::Cover, false},
        {"inside is never refused", 1000, FitMode::Inside, true, 1000, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = Sentinel();
        EXPECT_EQ(image.LoadFile(path, c.box, c.box, c.mode, ScaleQuality::Averaging), c.decoded);
        // The refused case has no expected size; what matters there is that the old picture is
        // still in place.
        if (!c.decoded) {
            ExpectSentinel(image);
            continue;
        }
        EXPECT_EQ(image.width(), c.expectedWidth);
        EXPECT_EQ(image.height(), c.expectedHeight);
    }
}

TEST_F(ImageDecode, FileThatIsMissingOrNoPictureGivesFalseAndKeepsThePicture)
{
    WriteHostFile(u"\\My Documents\\notes.jpg", "not a picture at all");
    // A BMP file header takes 14 bytes, so 20 bytes keep the signature but end inside the header
    // that holds the picture's size.
    WriteHostFile(u"\\My Documents\\cut.bmp", FileBytes(MakeBmp(kOpaque)).substr(0, 20));
    const struct {
        const char* name;
        std::u16string path;
    } cases[] = {
        {"missing file", u"\\My Documents\\missing.jpg"},
        {"missing folder", u"\\Nowhere\\picture.jpg"},
        {"folder", u"\\My Documents"},
        {"text", u"\\My Documents\\notes.jpg"},
        {"header cut short", u"\\My Documents\\cut.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = Sentinel();
        EXPECT_FALSE(image.LoadFile(c.path));
        ExpectSentinel(image);
    }
}

TEST_F(ImageDecode, QualityReachesTheImagingComponentAsItsInterpolationHint)
{
    // Five pixels reduced to three come out differently under each hint.
    const Pixels stripes{5, 1, {kBlack, kWhite, kBlack, kBlack, kWhite}};
    const std::u16string path = Write(u"\\stripes.bmp", FileBytes(MakeBmp(stripes)));
    ComPtr<IImage> source;
    ASSERT_TRUE(CreateImageFromFile(path, source.Out()));

    const struct {
        const char* name;
        ScaleQuality quality;
        InterpolationHint hint;
    } cases[] = {
        {"0 nearest neighbour", ScaleQuality::NearestNeighbour, InterpolationHintNearestNeighbor},
        {"1 bilinear", ScaleQuality::Bilinear, InterpolationHintBilinear},
        {"2 bicubic", ScaleQuality::Bicubic, InterpolationHintBicubic},
        {"3 averaging", ScaleQuality::Averaging, InterpolationHintAveraging},
    };
    std::vector<std::vector<uint32_t>> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmapImage> reference;
        // The reference is scaled by the imaging component itself with the expected hint; Image
        // has to give the same three pixels from the same file.
        ASSERT_EQ(factory().CreateBitmapFromImage(source.get(), 3, 1, PixelFormat32bppARGB, c.hint,
                                                  reference.Out()),
                  S_OK);
        const std::vector<uint32_t> expected = ReadBitmap(reference.get());
        ASSERT_EQ(expected.size(), 3u);
        // Guards the test itself: if two hints gave equal pixels, a quality passed on as the wrong
        // hint would go unnoticed.
        for (const auto& other : seen)
            ASSERT_NE(expected, other) << "the picture does not tell the hints apart";
        seen.push_back(expected);

        Image image;
        // Box keeps the height at 1; fitting 5 by 1 inside the box would ask for a height of 0.6.
        ASSERT_TRUE(image.LoadFile(path, 3, 1, FitMode::Box, c.quality));
        ASSERT_EQ(image.width(), 3u);
        for (uint32_t x = 0; x < 3; ++x)
            ExpectColour(image.Pixel(x, 0), expected[x], 0);
    }
}

TEST_F(ImageDecode, AlphaFlagFollowsThePixelFormatOfWhatIsDrawn)
{
    // The flag goes by the format and not by the pixels, which are never filled in here. 32-bit
    // RGB therefore counts as having alpha, although the format defines no alpha channel.
    const struct {
        const char* name;
        PixelFormatID format;
        bool alpha;
    } cases[] = {
        {"32-bit RGB", PixelFormat32bppRGB, true},
        {"32-bit ARGB", PixelFormat32bppARGB, true},
        {"32-bit premultiplied ARGB", PixelFormat32bppPARGB, true},
        {"16-bit 1-5-5-5", PixelFormat16bppARGB1555, true},
        {"24-bit RGB", PixelFormat24bppRGB, false},
        {"16-bit 5-6-5", PixelFormat16bppRGB565, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmapImage> bitmap;
        ASSERT_EQ(factory().CreateNewBitmap(4, 2, c.format, bitmap.Out()), S_OK);
        ImageInfo info{};
        const ComPtr<IImage> source = AsImage(bitmap.get(), info);
        ASSERT_TRUE(source);

        Image own = Sentinel();
        ASSERT_TRUE(own.Decode(source.get(), info, 0, 0, FitMode::Source, ScaleQuality::Bilinear));
        EXPECT_EQ(own.width(), 4u);
        EXPECT_EQ(own.hasAlpha(), c.alpha) << "at its own size";

        // The same source is decoded again at twice its size, since scaling must not change the
        // flag.
        Image scaled = Sentinel();
        ASSERT_TRUE(scaled.Decode(source.get(), info, 8, 4, FitMode::Box, ScaleQuality::Bilinear));
        EXPECT_EQ(scaled.width(), 8u);
        EXPECT_EQ(scaled.hasAlpha(), c.alpha) << "scaled";
    }
}

TEST_F(ImageDecode, PictureTooWideForADibSectionIsLoggedAndRefused)
{
    ComPtr<IBitmapImage> bitmap;
    // Creating the bitmap succeeds at this width, so the refusal below comes from Decode.
    ASSERT_EQ(factory().CreateNewBitmap(20000, 1, PixelFormat24bppRGB, bitmap.Out()), S_OK);
    ImageInfo info{};
    const ComPtr<IImage> source = AsImage(bitmap.get(), info);
    ASSERT_TRUE(source);

    Image image = Sentinel();
    EXPECT_FALSE(image.Decode(source.get(), info, 0, 0, FitMode::Source, ScaleQuality::Bilinear));
    ExpectSentinel(image);
    // The whole log is compared, so the failure must leave exactly this one line, with the size
    // that was asked for.
    EXPECT_EQ(ReadLog(), "09:00:00 Warning: I::LIFII error (0x8): can't create DIBSection (w=20000,h=1)\n");

    // A null source is refused as well, and the sentinel has now outlived two failed decodes. The
    // log was read before this call, so what it may write is not checked.
    EXPECT_FALSE(image.Decode(nullptr, info, 0, 0, FitMode::Source, ScaleQuality::Bilinear));
    ExpectSentinel(image);
}
