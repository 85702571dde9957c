#include "ImagingTest.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

class EncodeTest : public ImagingTest {
protected:
    ComPtr<IImageEncoder> EncoderTo(IStream* stream, const CLSID& codec)
    {
        ComPtr<IImageEncoder> encoder;
        EXPECT_EQ(factory().CreateImageEncoderToStream(&codec, stream, encoder.Out()), S_OK);
        return encoder;
    }

    // Hands the pixels to the encoder the way the program does: BeginSink,
    // one buffer for the whole picture in the sink's format, EndSink.
    HRESULT Encode(IImageEncoder* encoder, const Pixels& pixels, UINT flags)
    {
        ComPtr<IImageSink> sink;
        EXPECT_EQ(encoder->GetEncodeSink(sink.Out()), S_OK);
        ImageInfo info{.RawDataFormat = ImageFormatMemoryBMP,
                       .PixelFormat = PixelFormat32bppARGB,
                       .Width = pixels.width,
                       .Height = pixels.height,
                       .Xdpi = 96,
                       .Ydpi = 96,
                       .Flags = flags};
        RECT area{-1, -1, -1, -1};
        EXPECT_EQ(sink->BeginSink(&info, &area), S_OK);
        EXPECT_EQ(info.PixelFormat, PixelFormat32bppARGB);
        EXPECT_EQ(info.Flags & (SinkFlagsTopDown | SinkFlagsFullWidth),
                  SinkFlagsTopDown | SinkFlagsFullWidth);
        EXPECT_EQ(area.right, LONG(pixels.width));
        EXPECT_EQ(area.bottom, LONG(pixels.height));
        BitmapData data{};
        EXPECT_EQ(sink->GetPixelDataBuffer(&area, info.PixelFormat, TRUE, &data), S_OK);
        for (UINT y = 0; y < pixels.height; ++y)
            std::memcpy(static_cast<BYTE*>(data.Scan0) + y * data.Stride,
                        &pixels.argb[size_t(y) * pixels.width], pixels.width * 4);
        EXPECT_EQ(sink->ReleasePixelDataBuffer(&data), S_OK);
        return sink->EndSink(S_OK);
    }

    static uint16_t BitsPerPixelOf(const std::vector<BYTE>& bmp)
    {
        return uint16_t(bmp[28] | (bmp[29] << 8));
    }
};

const Pixels kPhoto = Pixels::Quarters(32, 16, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00);
const Pixels kTranslucentSource =
    Pixels::Of(3, 2, {0x80FF0000, 0x00000000, 0xFF0000FF, 0x40102030, 0xFFFFFFFF, 0xC0808080});

} // namespace

TEST_F(EncodeTest, BmpRoundTripsExactly)
{
    const struct {
        const char* name;
        UINT flags;
        uint16_t bits;
        Pixels expected;
    } cases[] = {
        {.name = "opaque: 24 bits, alpha dropped",
         .flags = 0,
         .bits = 24,
         .expected =
             Pixels::Of(3, 2, {0xFFFF0000, 0xFF000000, 0xFF0000FF, 0xFF102030, 0xFFFFFFFF, 0xFF808080})},
        {.name = "with alpha: 32 bits",
         .flags = ImageFlagsHasAlpha,
         .bits = 32,
         .expected = kTranslucentSource},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IStream> stream = StreamOf({});
        ComPtr<IImageEncoder> encoder = EncoderTo(stream.get(), CLSID_BmpCodec);
        ASSERT_TRUE(encoder);
        ASSERT_EQ(Encode(encoder.get(), kTranslucentSource, c.flags), S_OK);
        EXPECT_EQ(encoder->TerminateEncoder(), S_OK);
        const std::vector<BYTE> file = BytesOf(stream.get());
        ASSERT_GT(file.size(), 30u);
        EXPECT_EQ(BitsPerPixelOf(file), c.bits);
        EXPECT_EQ(Decode(Load(file).get()), c.expected);
    }
}

TEST_F(EncodeTest, JpegRoundTripsCloselyAndHonoursQuality)
{
    ComPtr<IStream> stream = StreamOf({});
    ComPtr<IImageEncoder> encoder = EncoderTo(stream.get(), CLSID_JpegCodec);
    ASSERT_TRUE(encoder);
    ASSERT_EQ(Encode(encoder.get(), kPhoto, 0), S_OK);
    const std::vector<BYTE> file = BytesOf(stream.get());
    ComPtr<IImage> image = Load(file);
    ImageInfo info{};
    ASSERT_EQ(image->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.RawDataFormat, ImageFormatJPEG);
    const Pixels decoded = Decode(image.get());
    for (UINT y : {2u, 13u})
        for (UINT x : {3u, 28u}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            ExpectClose(Pixels::Of(1, 1, {decoded.at(x, y)}), Pixels::Of(1, 1, {kPhoto.at(x, y)}), 6);
        }

    SCOPED_TRACE("a lower quality makes a smaller file");
    ULONG quality = 10;
    EncoderParameters parameters{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality}}};
    ComPtr<IStream> rough = StreamOf({});
    ComPtr<IImageEncoder> roughEncoder = EncoderTo(rough.get(), CLSID_JpegCodec);
    ASSERT_EQ(roughEncoder->SetEncoderParameters(&parameters), S_OK);
    ASSERT_EQ(Encode(roughEncoder.get(), kPhoto, 0), S_OK);
    EXPECT_LT(BytesOf(rough.get()).size(), file.size());

    quality = 101;
    EXPECT_EQ(roughEncoder->SetEncoderParameters(&parameters), E_INVALIDARG);
    ComPtr<IImageEncoder> bmpEncoder = EncoderTo(StreamOf({}).get(), CLSID_BmpCodec);
    EXPECT_EQ(bmpEncoder->SetEncoderParameters(&parameters), E_NOTIMPL);
}

TEST_F(EncodeTest, ImagesPushThemselvesIntoTheEncoder)
{
    ComPtr<IImage> source = Load(MakePng(kTranslucentSource, PngKind::Rgba));
    ASSERT_TRUE(source);
    ComPtr<IStream> stream = StreamOf({});
    ComPtr<IImageEncoder> encoder = EncoderTo(stream.get(), CLSID_BmpCodec);
    ComPtr<IImageSink> sink;
    ASSERT_EQ(encoder->GetEncodeSink(sink.Out()), S_OK);
    ASSERT_EQ(source->PushIntoSink(sink.get()), S_OK);
    const std::vector<BYTE> file = BytesOf(stream.get());
    EXPECT_EQ(BitsPerPixelOf(file), 32) << "the image told the sink it has alpha";
    EXPECT_EQ(Decode(Load(file).get()), kTranslucentSource);
}

TEST_F(EncodeTest, EncoderToFileWritesTheDeviceFile)
{
    const Pixels pixels = Pixels::Of(2, 2, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0});
    ComPtr<IImageEncoder> encoder;
    ASSERT_EQ(factory().CreateImageEncoderToFile(&CLSID_BmpCodec, u"\\Saved.bmp", encoder.Out()), S_OK);
    EXPECT_TRUE(std::filesystem::exists(Host(u"\\Saved.bmp"))) << "made at once";
    ASSERT_EQ(Encode(encoder.get(), pixels, 0), S_OK);
    EXPECT_EQ(encoder->TerminateEncoder(), S_OK);
    encoder.Reset();

    const std::string written = ReadHostFile(u"\\Saved.bmp");
    EXPECT_EQ(Decode(Load(std::vector<BYTE>(written.begin(), written.end())).get()), pixels);
    ComPtr<IImage> reread;
    ASSERT_EQ(factory().CreateImageFromFile(u"\\saved.BMP", reread.Out()), S_OK);
    EXPECT_EQ(Decode(reread.get()), pixels);
}

TEST_F(EncodeTest, EncodersTheDeviceLacksAreNotFound)
{
    IImageEncoder* encoder = reinterpret_cast<IImageEncoder*>(0x1234);
    ComPtr<IStream> stream = StreamOf({});
    for (const CLSID& codec : {CLSID_GifCodec, CLSID_PngCodec, CLSID_ImagingFactory}) {
        EXPECT_EQ(factory().CreateImageEncoderToStream(&codec, stream.get(), &encoder), IMGERR_CODECNOTFOUND);
        EXPECT_EQ(encoder, nullptr);
    }
    encoder = reinterpret_cast<IImageEncoder*>(0x1234);
    EXPECT_EQ(factory().CreateImageEncoderToFile(&CLSID_GifCodec, u"\\a.gif", &encoder),
              IMGERR_CODECNOTFOUND);
    EXPECT_EQ(encoder, nullptr);
    EXPECT_FALSE(std::filesystem::exists(Host(u"\\a.gif")));

    encoder = reinterpret_cast<IImageEncoder*>(0x1234);
    EXPECT_EQ(factory().CreateImageEncoderToFile(&CLSID_BmpCodec, u"\\missing\\a.bmp", &encoder),
              HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(encoder, nullptr);
}

TEST_F(EncodeTest, SinkTakesOtherFormatsAndPushedPixels)
{
    const Pixels pixels = Pixels::Of(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    ComPtr<IStream> stream = StreamOf({});
    ComPtr<IImageEncoder> encoder = EncoderTo(stream.get(), CLSID_BmpCodec);
    ComPtr<IImageSink> sink;
    ASSERT_EQ(encoder->GetEncodeSink(sink.Out()), S_OK);
    ImageInfo info{.PixelFormat = PixelFormat32bppARGB, .Width = 2, .Height = 2};
    ASSERT_EQ(sink->BeginSink(&info, nullptr), S_OK);

    // The top row through a 5-6-5 buffer, the bottom row pushed as 24 bits.
    const RECT top = {0, 0, 2, 1};
    BitmapData data{};
    ASSERT_EQ(sink->GetPixelDataBuffer(&top, PixelFormat16bppRGB565, FALSE, &data), S_OK);
    BitmapData second{};
    EXPECT_EQ(sink->GetPixelDataBuffer(&top, PixelFormat32bppARGB, FALSE, &second), IMGERR_OBJECTBUSY);
    const uint16_t words[2] = {0xF800, 0x07E0};
    std::memcpy(data.Scan0, words, sizeof words);
    ASSERT_EQ(sink->ReleasePixelDataBuffer(&data), S_OK);
    EXPECT_EQ(sink->ReleasePixelDataBuffer(&data), IMGERR_BADUNLOCK);

    const BYTE row[8] = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF};
    const RECT bottom = {0, 1, 2, 2};
    const BitmapData pushed{.Width = 2,
                            .Height = 1,
                            .Stride = 8,
                            .PixelFormat = PixelFormat24bppRGB,
                            .Scan0 = const_cast<BYTE*>(row)};
    ASSERT_EQ(sink->PushPixelData(&bottom, &pushed, TRUE), S_OK);
    ASSERT_EQ(sink->EndSink(S_OK), S_OK);
    EXPECT_EQ(Decode(Load(BytesOf(stream.get())).get()), pixels);
}

TEST_F(EncodeTest, SinkRefusesCallsOutOfOrder)
{
    ComPtr<IStream> stream = StreamOf({});
    ComPtr<IImageEncoder> encoder = EncoderTo(stream.get(), CLSID_JpegCodec);
    ComPtr<IImageSink> sink;
    ASSERT_EQ(encoder->GetEncodeSink(sink.Out()), S_OK);
    const RECT area = {0, 0, 2, 2};
    BitmapData data{};
    EXPECT_EQ(sink->GetPixelDataBuffer(&area, PixelFormat32bppARGB, TRUE, &data), E_UNEXPECTED);
    EXPECT_EQ(sink->EndSink(S_OK), E_UNEXPECTED);

    ImageInfo info{.PixelFormat = PixelFormat32bppARGB, .Width = 2, .Height = 2};
    ASSERT_EQ(sink->BeginSink(&info, nullptr), S_OK);
    EXPECT_EQ(sink->BeginSink(&info, nullptr), E_UNEXPECTED);
    const RECT outside = {1, 1, 3, 2};
    EXPECT_EQ(sink->GetPixelDataBuffer(&outside, PixelFormat32bppARGB, TRUE, &data), E_INVALIDARG);
    EXPECT_EQ(sink->GetPixelDataBuffer(&area, PixelFormat8bppIndexed, TRUE, &data), IMGERR_NOCONVERSION);
    // A source that gives up writes nothing.
    EXPECT_EQ(sink->EndSink(E_FAIL), S_OK);
    EXPECT_TRUE(BytesOf(stream.get()).empty());

    ImageInfo empty{.PixelFormat = PixelFormat32bppARGB, .Width = 0, .Height = 2};
    EXPECT_EQ(sink->BeginSink(&empty, nullptr), E_INVALIDARG);

    EXPECT_EQ(encoder->TerminateEncoder(), S_OK);
    EXPECT_EQ(sink->BeginSink(&info, nullptr), E_UNEXPECTED);
    IImageSink* again = reinterpret_cast<IImageSink*>(0x1234);
    EXPECT_EQ(encoder->GetEncodeSink(&again), E_UNEXPECTED);
    EXPECT_EQ(again, nullptr);
}
