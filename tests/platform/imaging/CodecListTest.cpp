#include "ImagingTest.h"

#include "platform/base/wstring.h"
#include "platform/device/DeviceSettings.h"

#include <string>
#include <vector>

namespace {

struct Listed {
    CLSID clsid;
    GUID format;
    std::u16string extensions;
    std::u16string mimeType;
};

class CodecListTest : public ImagingTest {
protected:
    // The records, copied out of the block before it is freed.
    std::vector<Listed> List(bool encoders, DWORD role)
    {
        UINT count = 0xdeadbeef;
        ImageCodecInfo* codecs = nullptr;
        const HRESULT result = encoders ? factory().GetInstalledEncoders(&count, &codecs)
                                        : factory().GetInstalledDecoders(&count, &codecs);
        EXPECT_EQ(result, S_OK);
        std::vector<Listed> listed;
        for (UINT i = 0; i < count; ++i) {
            const ImageCodecInfo& codec = codecs[i];
            EXPECT_EQ(codec.Flags & (ImageCodecFlagsEncoder | ImageCodecFlagsDecoder), role);
            EXPECT_NE(codec.Flags & ImageCodecFlagsBuiltin, 0u);
            EXPECT_NE(codec.CodecName, nullptr);
            EXPECT_NE(codec.FormatDescription, nullptr);
            listed.push_back({codec.Clsid, codec.FormatID, codec.FilenameExtension, codec.MimeType});
        }
        CoTaskMemFree(codecs);
        return listed;
    }
};

bool operator==(const Listed& a, const Listed& b)
{
    return a.clsid == b.clsid && a.format == b.format && a.extensions == b.extensions &&
           a.mimeType == b.mimeType;
}

void PrintTo(const Listed& listed, std::ostream* out)
{
    *out << platform::ToUtf8(listed.mimeType) << " " << platform::ToUtf8(listed.extensions);
}

const Listed kBmp{CLSID_BmpCodec, ImageFormatBMP, u"*.BMP;*.DIB;*.RLE", u"image/bmp"};
const Listed kJpeg{CLSID_JpegCodec, ImageFormatJPEG, u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg"};
const Listed kGif{CLSID_GifCodec, ImageFormatGIF, u"*.GIF", u"image/gif"};
const Listed kPng{CLSID_PngCodec, ImageFormatPNG, u"*.PNG", u"image/png"};

} // namespace

TEST_F(CodecListTest, DecodersAreListedInTheDevicesOrder)
{
    EXPECT_EQ(List(false, ImageCodecFlagsDecoder), (std::vector<Listed>{kBmp, kJpeg, kGif, kPng}));
}

TEST_F(CodecListTest, DecodersTellHowTheirFilesStart)
{
    UINT count = 0;
    ImageCodecInfo* codecs = nullptr;
    ASSERT_EQ(factory().GetInstalledDecoders(&count, &codecs), S_OK);
    ASSERT_EQ(count, 4u);
    const struct {
        const char* name;
        DWORD count;
        std::string patterns;
    } expected[] = {
        {.name = "bmp", .count = 1, .patterns = "BM"},
        {.name = "jpeg", .count = 1, .patterns = "\xFF\xD8\xFF"},
        {.name = "gif", .count = 2, .patterns = "GIF87aGIF89a"},
        {.name = "png", .count = 1, .patterns = "\x89PNG\r\n\x1A\n"},
    };
    for (UINT i = 0; i < count; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(codecs[i].SigCount, expected[i].count);
        const size_t bytes = size_t(codecs[i].SigCount) * codecs[i].SigSize;
        ASSERT_EQ(bytes, expected[i].patterns.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(codecs[i].SigPattern), bytes),
                  expected[i].patterns);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(codecs[i].SigMask), bytes),
                  std::string(bytes, '\xFF'));
    }
    CoTaskMemFree(codecs);
}

TEST_F(CodecListTest, EncodersFollowTheDeviceSetting)
{
    const struct {
        const char* name;
        std::vector<std::u16string> order;
        std::vector<Listed> expected;
    } cases[] = {
        {.name = "default: the device's own order",
         .order = {u"image/bmp", u"image/jpeg"},
         .expected = {kBmp, kJpeg}},
        {.name = "jpeg first", .order = {u"image/jpeg", u"image/bmp"}, .expected = {kJpeg, kBmp}},
        {.name = "only jpeg named", .order = {u"image/jpeg"}, .expected = {kJpeg, kBmp}},
        {.name = "unknown and repeated types",
         .order = {u"image/png", u"image/jpeg", u"image/jpeg"},
         .expected = {kJpeg, kBmp}},
        {.name = "nothing named", .order = {}, .expected = {kBmp, kJpeg}},
    };
    EXPECT_EQ(device().settings().imageEncoderOrder(), cases[0].order);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device().settings().SetImageEncoderOrder(c.order);
        EXPECT_EQ(List(true, ImageCodecFlagsEncoder), c.expected);
    }
}

TEST_F(CodecListTest, ListsNeedBothOutParameters)
{
    UINT count = 0xdeadbeef;
    ImageCodecInfo* codecs = nullptr;
    EXPECT_EQ(factory().GetInstalledEncoders(nullptr, &codecs), E_INVALIDARG);
    EXPECT_EQ(factory().GetInstalledDecoders(&count, nullptr), E_INVALIDARG);
    EXPECT_EQ(factory().InstallImageCodec(nullptr), E_NOTIMPL);
}
