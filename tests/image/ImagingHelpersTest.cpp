#include "PictureTest.h"

#include "image/ImagingHelpers.h"

#include <cstring>

using platform::ComPtr;

namespace {

class ImagingHelpers : public PictureTest {
protected:
    // A memory stream holding the bytes, left at its end.
    ComPtr<IStream> StreamOf(const std::string& bytes)
    {
        ComPtr<IStream> stream;
        EXPECT_EQ(CreateStreamOnHGlobal(0, TRUE, stream.Out()), S_OK);
        if (stream && !bytes.empty()) {
            EXPECT_EQ(stream->Write(bytes.data(), ULONG(bytes.size()), nullptr), S_OK);
        }
        return stream;
    }

    static ULONGLONG Position(IStream* stream)
    {
        ULARGE_INTEGER position{};
        stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position);
        return position.QuadPart;
    }
};

IImage* const kNoImage = reinterpret_cast<IImage*>(uintptr_t(0xdeadbeef));

} // namespace

TEST_F(ImagingHelpers, DecoderExtensionsListEveryDecoderEachFollowedBySemicolon)
{
    EXPECT_EQ(GetDecoderExtensions(), u"*.BMP;*.DIB;*.RLE;*.JPG;*.JPEG;*.JPE;*.JFIF;*.GIF;*.PNG;");
}

TEST_F(ImagingHelpers, ReadImageInfoOpensOnlyAPictureWithASize)
{
    const struct {
        const char* name;
        std::string bytes;
        bool opened;
    } cases[] = {
        {"empty stream", "", false},
        {"no picture", "just some text", false},
        {"png",
         FileBytes(
             MakePng(Pixels::Quarters(40, 20, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF), PngKind::Rgb)),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ComPtr<IStream> stream = StreamOf(c.bytes);
        ImageInfo info;
        std::memset(&info, 0xFF, sizeof info);
        IImage* opened = kNoImage;
        EXPECT_EQ(ReadImageInfo(stream.get(), info, &opened), c.opened);
        const ComPtr<IImage> image(opened == kNoImage ? nullptr : opened);
        if (!c.opened) {
            EXPECT_EQ(opened, nullptr);
            EXPECT_EQ(info.Width, 0xFFFFFFFFu) << "info left alone";
            continue;
        }
        ASSERT_TRUE(image);
        EXPECT_EQ(info.Width, 40u);
        EXPECT_EQ(info.Height, 20u);
        EXPECT_EQ(info.RawDataFormat, ImageFormatPNG);
    }
}

TEST_F(ImagingHelpers, StreamSizeLeavesTheStreamAtItsStart)
{
    const ComPtr<IStream> stream = StreamOf("0123456789");
    LARGE_INTEGER four{};
    four.QuadPart = 4;
    ASSERT_EQ(stream->Seek(four, STREAM_SEEK_SET, nullptr), S_OK);

    EXPECT_EQ(GetStreamSize(stream.get()), 10u);
    EXPECT_EQ(Position(stream.get()), 0u);
    EXPECT_EQ(GetStreamSize(nullptr), 0u);
}

TEST_F(ImagingHelpers, CreateImageFromFileOpensAPictureFile)
{
    WriteHostFile(u"\\picture.gif",
                  FileBytes(MakeGif(Pixels::Quarters(4, 2, 0xFFFF0000, 0xFF00FF00, 0, 0xFF0000FF))));

    IImage* opened = kNoImage;
    ASSERT_TRUE(CreateImageFromFile(u"\\picture.gif", &opened));
    const ComPtr<IImage> image(opened);
    ImageInfo info{};
    ASSERT_EQ(image->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.RawDataFormat, ImageFormatGIF);
    EXPECT_EQ(info.Width, 4u);

    opened = kNoImage;
    EXPECT_FALSE(CreateImageFromFile(u"\\missing.gif", &opened));
    EXPECT_EQ(opened, nullptr);
}
