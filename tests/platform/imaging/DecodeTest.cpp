#include "ImagingTest.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

using DecodeTest = ImagingTest;

// A 3 x 2 picture with a colour in each channel, black, white and grey.
const Pixels kOpaque =
    Pixels::Of(3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFFFFFFFF, 0xFF808080});
// The same with see-through pixels: half red, fully transparent, and opaque.
const Pixels kTranslucent =
    Pixels::Of(3, 2, {0x80FF0000, 0x00000000, 0xFF0000FF, 0x40102030, 0xFFFFFFFF, 0xC0808080});
// Grey levels only, for the formats that keep one channel.
const Pixels kGreys =
    Pixels::Of(3, 2, {0xFF000000, 0xFF404040, 0xFF808080, 0xFFC0C0C0, 0xFFFFFFFF, 0xFF101010});
// 5-6-5 keeps these exactly: the fields widen with their top bits repeated.
const Pixels k565 =
    Pixels::Of(3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFFFFFFFF, 0xFF848284});
// 5-5-5 keeps these exactly.
const Pixels k555 =
    Pixels::Of(3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFFFFFFFF, 0xFF848484});

// Most writers leave the fourth byte of a 32-bit bitmap zero.
Pixels ZeroFourthBytes(Pixels pixels)
{
    for (uint32_t& pixel : pixels.argb)
        pixel &= 0x00FFFFFF;
    return pixels;
}

// Transparent pixels come back transparent black, whatever colour they had.
Pixels GifTransparency()
{
    return Pixels::Of(3, 2, {0xFFFF0000, 0x00000000, 0xFF0000FF, 0x00000000, 0xFFFFFFFF, 0xFF808080});
}

} // namespace

TEST_F(DecodeTest, LosslessFormatsGiveTheirExactPixelsAndTellAlpha)
{
    const struct {
        const char* name;
        std::vector<BYTE> file;
        GUID format;
        Pixels expected;
        bool alpha;
    } cases[] = {
        {.name = "bmp 24 bits bottom-up",
         .file = MakeBmp(kOpaque),
         .format = ImageFormatBMP,
         .expected = kOpaque},
        {.name = "bmp 24 bits top-down",
         .file = MakeBmp(kOpaque, {.topDown = true}),
         .format = ImageFormatBMP,
         .expected = kOpaque},
        {.name = "bmp 32 bits with zero fourth bytes",
         .file = MakeBmp(ZeroFourthBytes(kOpaque), {.bits = 32}),
         .format = ImageFormatBMP,
         .expected = kOpaque},
        {.name = "bmp 32 bits with alpha in the fourth byte",
         .file = MakeBmp(kTranslucent, {.bits = 32}),
         .format = ImageFormatBMP,
         .expected = kTranslucent,
         .alpha = true},
        {.name = "bmp 32 bits with an alpha mask",
         .file = MakeBmp(kTranslucent, {.bits = 32, .alphaMask = 0xFF000000}),
         .format = ImageFormatBMP,
         .expected = kTranslucent,
         .alpha = true},
        {.name = "bmp 16 bits 5-6-5",
         .file = MakeBmp(k565, {.bits = 16, .bitFields = true, .masks = {0xF800, 0x07E0, 0x001F}}),
         .format = ImageFormatBMP,
         .expected = k565},
        {.name = "bmp 16 bits 5-5-5",
         .file = MakeBmp(k555, {.bits = 16}),
         .format = ImageFormatBMP,
         .expected = k555},
        {.name = "bmp 8 bits palette",
         .file = MakeBmp(kOpaque, {.bits = 8}),
         .format = ImageFormatBMP,
         .expected = kOpaque},
        {.name = "bmp 4 bits palette",
         .file = MakeBmp(kOpaque, {.bits = 4}),
         .format = ImageFormatBMP,
         .expected = kOpaque},
        {.name = "png rgb",
         .file = MakePng(kOpaque, PngKind::Rgb),
         .format = ImageFormatPNG,
         .expected = kOpaque},
        {.name = "png rgba",
         .file = MakePng(kTranslucent, PngKind::Rgba),
         .format = ImageFormatPNG,
         .expected = kTranslucent,
         .alpha = true},
        {.name = "png grey",
         .file = MakePng(kGreys, PngKind::Grey),
         .format = ImageFormatPNG,
         .expected = kGreys},
        {.name = "png palette with transparent entries",
         .file = MakePng(kTranslucent, PngKind::PaletteWithTransparency),
         .format = ImageFormatPNG,
         .expected = kTranslucent,
         .alpha = true},
        {.name = "gif", .file = MakeGif(kOpaque), .format = ImageFormatGIF, .expected = kOpaque},
        {.name = "gif with a transparent colour",
         .file = MakeGif(GifTransparency()),
         .format = ImageFormatGIF,
         .expected = GifTransparency(),
         .alpha = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IImage> image = Load(c.file);
        ASSERT_TRUE(image);
        ImageInfo info;
        std::memset(&info, 0xFF, sizeof info);
        ASSERT_EQ(image->GetImageInfo(&info), S_OK);
        EXPECT_EQ(info.RawDataFormat, c.format);
        EXPECT_EQ(info.Width, 3u);
        EXPECT_EQ(info.Height, 2u);
        EXPECT_EQ(IsAlphaPixelFormat(info.PixelFormat), c.alpha);
        EXPECT_EQ((info.Flags & ImageFlagsHasAlpha) != 0, c.alpha);
        EXPECT_EQ(Decode(image.get()), c.expected);
    }
}

TEST_F(DecodeTest, JpegDecodesCloseToWhatWasEncoded)
{
    const Pixels colours = Pixels::Quarters(32, 16, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00);
    const Pixels greys = Pixels::Quarters(32, 16, 0xFF000000, 0xFF404040, 0xFFC0C0C0, 0xFFFFFFFF);
    const struct {
        const char* name;
        std::vector<BYTE> file;
        Pixels expected;
        UINT colourSpace;
    } cases[] = {
        {.name = "baseline",
         .file = MakeJpeg(colours),
         .expected = colours,
         .colourSpace = ImageFlagsColorSpaceYCBCR},
        {.name = "progressive",
         .file = MakeJpeg(colours, {.progressive = true}),
         .expected = colours,
         .colourSpace = ImageFlagsColorSpaceYCBCR},
        {.name = "grey",
         .file = MakeJpeg(greys, {.colours = JpegShape::Colours::Grey}),
         .expected = greys,
         .colourSpace = ImageFlagsColorSpaceGRAY},
        {.name = "adobe cmyk",
         .file = MakeJpeg(colours, {.colours = JpegShape::Colours::AdobeCmyk}),
         .expected = colours,
         .colourSpace = ImageFlagsColorSpaceCMYK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IImage> image = Load(c.file);
        ASSERT_TRUE(image);
        ImageInfo info{};
        ASSERT_EQ(image->GetImageInfo(&info), S_OK);
        EXPECT_EQ(info.RawDataFormat, ImageFormatJPEG);
        EXPECT_EQ(info.PixelFormat, PixelFormat24bppRGB);
        EXPECT_EQ(info.Flags & (ImageFlagsHasAlpha | c.colourSpace), c.colourSpace);
        // Away from the quarters' edges, where the compression smears.
        const Pixels decoded = Decode(image.get());
        for (UINT y : {2u, 13u})
            for (UINT x : {3u, 28u}) {
                SCOPED_TRACE(testing::Message() << x << "," << y);
                ExpectClose(Pixels::Of(1, 1, {decoded.at(x, y)}), Pixels::Of(1, 1, {c.expected.at(x, y)}), 6);
            }
    }
}

TEST_F(DecodeTest, ResolutionComesFromTheFileOrDefaultsTo96)
{
    const Pixels pixels = Pixels::Quarters(8, 4, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000);
    const struct {
        const char* name;
        std::vector<BYTE> file;
        double dpi;
        bool real;
    } cases[] = {
        {.name = "jpeg with density",
         .file = MakeJpeg(pixels, {.dotsPerInch = 300}),
         .dpi = 300,
         .real = true},
        {.name = "jpeg without", .file = MakeJpeg(pixels), .dpi = 96},
        // 10000 pixels a metre is 254 an inch.
        {.name = "bmp", .file = MakeBmp(pixels, {.pixelsPerMetre = 10000}), .dpi = 254, .real = true},
        {.name = "bmp without", .file = MakeBmp(pixels), .dpi = 96},
        {.name = "png", .file = MakePng(pixels, PngKind::Rgb, 10000), .dpi = 254, .real = true},
        {.name = "gif", .file = MakeGif(pixels), .dpi = 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IImage> image = Load(c.file);
        ASSERT_TRUE(image);
        ImageInfo info{};
        ASSERT_EQ(image->GetImageInfo(&info), S_OK);
        EXPECT_NEAR(info.Xdpi, c.dpi, 1e-6);
        EXPECT_NEAR(info.Ydpi, c.dpi, 1e-6);
        EXPECT_EQ((info.Flags & ImageFlagsHasRealDPI) != 0, c.real);
        // The physical size is in hundredths of a millimetre.
        SIZE size{-1, -1};
        ASSERT_EQ(image->GetPhysicalDimension(&size), S_OK);
        EXPECT_EQ(size.cx, std::lround(8 * 2540 / c.dpi));
        EXPECT_EQ(size.cy, std::lround(4 * 2540 / c.dpi));
    }
}

TEST_F(DecodeTest, GifFramesKeepTheirPlaceOnTheScreen)
{
    const Pixels frame = Pixels::Of(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    const Pixels tall = Pixels::Quarters(4, 16, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF);

    SCOPED_TRACE("interlaced rows come back in display order");
    EXPECT_EQ(Decode(Load(MakeGif(tall, {.interlaced = true})).get()), tall);

    SCOPED_TRACE("a frame smaller than the screen leaves the rest transparent");
    ComPtr<IImage> placed = Load(MakeGif(frame, {.left = 1, .top = 1, .screenWidth = 4, .screenHeight = 3}));
    ASSERT_TRUE(placed);
    ImageInfo info{};
    ASSERT_EQ(placed->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.Width, 4u);
    EXPECT_EQ(info.Height, 3u);
    EXPECT_NE(info.Flags & ImageFlagsHasAlpha, 0u);
    EXPECT_EQ(Decode(placed.get()), Pixels::Of(4, 3,
                                               {0, 0, 0, 0,                   //
                                                0, 0xFFFF0000, 0xFF00FF00, 0, //
                                                0, 0xFF0000FF, 0xFFFFFFFF, 0}));

    SCOPED_TRACE("a frame beyond a smaller screen grows the picture");
    ComPtr<IImage> beyond = Load(MakeGif(frame, {.left = 2, .top = 0, .screenWidth = 1, .screenHeight = 1}));
    ASSERT_TRUE(beyond);
    ASSERT_EQ(beyond->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.Width, 4u);
    EXPECT_EQ(info.Height, 2u);
}

TEST_F(DecodeTest, ImagesComeFromStreamsFilesAndBuffers)
{
    const std::vector<BYTE> file = MakePng(kTranslucent, PngKind::Rgba);

    ComPtr<IStream> stream = StreamOf(file);
    ComPtr<IImage> fromStream;
    ASSERT_EQ(factory().CreateImageFromStream(stream.get(), fromStream.Out()), S_OK);
    EXPECT_EQ(Decode(fromStream.get()), kTranslucent);

    WriteHostFile(u"\\My Documents\\picture.png", std::string(file.begin(), file.end()));
    ComPtr<IImage> fromFile;
    ASSERT_EQ(factory().CreateImageFromFile(u"\\my documents\\PICTURE.PNG", fromFile.Out()), S_OK);
    EXPECT_EQ(Decode(fromFile.get()), kTranslucent);

    // A buffer handed over is freed with the image; ASan tells if it is not.
    void* handed = CoTaskMemAlloc(file.size());
    std::memcpy(handed, file.data(), file.size());
    ComPtr<IImage> fromBuffer;
    ASSERT_EQ(factory().CreateImageFromBuffer(handed, UINT(file.size()), BufferDisposalFlagCoTaskMemFree,
                                              fromBuffer.Out()),
              S_OK);
    EXPECT_EQ(Decode(fromBuffer.get()), kTranslucent);
}

TEST_F(DecodeTest, CreationFailuresLeaveNoImage)
{
    const std::vector<BYTE> png = MakePng(kOpaque, PngKind::Rgb);
    const std::vector<BYTE> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    IImage* const sentinel = reinterpret_cast<IImage*>(0x1234);
    const struct {
        const char* name;
        std::function<HRESULT(IImage**)> create;
        HRESULT result;
    } cases[] = {
        {.name = "bytes no decoder knows",
         .create =
             [&](IImage** image) {
                 return factory().CreateImageFromBuffer(text.data(), UINT(text.size()),
                                                        BufferDisposalFlagNone, image);
             },
         .result = IMGERR_CODECNOTFOUND},
        {.name = "empty buffer",
         .create =
             [&](IImage** image) {
                 return factory().CreateImageFromBuffer(png.data(), 0, BufferDisposalFlagNone, image);
             },
         .result = E_INVALIDARG},
        {.name = "global memory disposal",
         .create =
             [&](IImage** image) {
                 return factory().CreateImageFromBuffer(png.data(), UINT(png.size()),
                                                        BufferDisposalFlagGlobalFree, image);
             },
         .result = E_NOTIMPL},
        {.name = "missing file",
         .create = [&](IImage** image) { return factory().CreateImageFromFile(u"\\nothing.png", image); },
         .result = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {.name = "missing folder",
         .create = [&](IImage** image) { return factory().CreateImageFromFile(u"\\nowhere\\a.png", image); },
         .result = HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {.name = "no stream",
         .create = [&](IImage** image) { return factory().CreateImageFromStream(nullptr, image); },
         .result = E_INVALIDARG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IImage* image = sentinel;
        EXPECT_EQ(c.create(&image), c.result);
        EXPECT_EQ(image, nullptr);
    }
}
