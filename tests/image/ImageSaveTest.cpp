/*
 * Checks how Image writes pictures to files and streams: which encoder is used, that a saved file
 * loads again, and when saving is refused. The format is recognised by the first bytes of the
 * output, never by the file name. The encoder depends on the picture's alpha flag together with
 * the order in which the device lists its encoders, so that order has to be set before saving
 * wherever a test depends on a particular one.
 */
#include "PictureTest.h"

#include "image/ImagingHelpers.h"
#include "platform/device/DeviceSettings.h"

#include <string_view>
#include <vector>

using platform::ComPtr;

namespace {

constexpr std::string_view kBmpSignature = "BM";
constexpr std::string_view kJpegSignature = "\xFF\xD8\xFF";

const std::vector<std::u16string> kBmpFirst = {u"image/bmp", u"image/jpeg"};
const std::vector<std::u16string> kJpegFirst = {u"image/jpeg", u"image/bmp"};

class ImageSave : public PictureTest {
protected:
    // Quarters of red, green, blue and grey.
    static Image Quarters(bool alpha)
    {
        const uint32_t colours[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00808080};
        Image image;
        image.SetData(16, 16, nullptr, alpha);
        // The index is the row of quarters times two plus the column: x = 12, y = 3 gives 0 * 2 +
        // 1, the green quarter.
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                image.SetPixel(x, y, colours[(y / 8) * 2 + x / 8]);
        return image;
    }

    // Reads from where the stream stands and cuts the string to the bytes received, so a stream
    // not at its start would give a shorter string.
    std::string BytesOf(IStream* stream)
    {
        const uint32_t size = GetStreamSize(stream);
        std::string bytes(size, '\0');
        ULONG read = 0;
        EXPECT_EQ(stream->Read(bytes.data(), size, &read), S_OK);
        bytes.resize(read);
        return bytes;
    }
};

} // namespace

TEST_F(ImageSave, EncoderIsChosenByThePlatformsListOrder)
{
    // The list order matters only for pictures with alpha, which take the first encoder listed;
    // opaque ones become JPEG under both orders.
    const struct {
        const char* name;
        bool alpha;
        std::vector<std::u16string> order;
        std::string_view signature;
    } cases[] = {
        {"alpha with BMP listed first writes BMP", true, kBmpFirst, kBmpSignature},
        {"alpha with JPEG listed first writes JPEG", true, kJpegFirst, kJpegSignature},
        {"opaque with BMP listed first writes JPEG", false, kBmpFirst, kJpegSignature},
        {"opaque with JPEG listed first writes JPEG", false, kJpegFirst, kJpegSignature},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device().settings().SetImageEncoderOrder(c.order);
        const Image image = Quarters(c.alpha);

        // The name's extension is not looked at.
        ASSERT_TRUE(image.SaveFile(u"\\picture.bmp"));
        EXPECT_TRUE(ReadHostFile(u"\\picture.bmp").starts_with(c.signature)) << "file";

        ComPtr<IStream> stream;
        ASSERT_EQ(CreateStreamOnHGlobal(0, TRUE, stream.Out()), S_OK);
        ASSERT_TRUE(image.SaveToStream(stream.get()));
        EXPECT_TRUE(BytesOf(stream.get()).starts_with(c.signature)) << "stream";
    }
}

TEST_F(ImageSave, SavedPictureOpensAgainInPlaceOfTheOldFile)
{
    const struct {
        const char* name;
        bool alpha;
        std::string_view signature;
        int tolerance;
    } cases[] = {
        {"jpeg", false, kJpegSignature, 12},
        {"bmp", true, kBmpSignature, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string path = u"\\My Documents\\saved.dat";
        // The old content matches neither signature, as a JPEG needs 0xD8 as its second byte, so a
        // file left unwritten cannot pass.
        WriteHostFile(path, std::string(5000, '\xFF'));
        const Image image = Quarters(c.alpha);
        ASSERT_TRUE(image.SaveFile(path));
        ASSERT_TRUE(ReadHostFile(path).starts_with(c.signature));

        Image reloaded;
        ASSERT_TRUE(reloaded.LoadFile(path));
        ASSERT_EQ(reloaded.width(), 16u);
        ASSERT_EQ(reloaded.height(), 16u);
        // 3 and 12 fall on either side of the border at 8, so the four pairs visit every quarter
        // once.
        for (uint32_t y : {3u, 12u})
            for (uint32_t x : {3u, 12u})
                ExpectColour(reloaded.Pixel(x, y), image.Pixel(x, y), c.tolerance);
    }
}

TEST_F(ImageSave, PictureWithoutFourBytePixelsIsNotWritten)
{
    Image oneByte;
    ASSERT_TRUE(oneByte.SetData(4, 4, nullptr, false, true));
    const struct {
        const char* name;
        Image image;
    } cases[] = {
        {"empty picture", Image()},
        {"one byte a pixel", oneByte},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.image.SaveFile(u"\\mask.jpg"));
        // Refusing has to happen before the target is touched: no file may appear, and the stream
        // below must stay empty.
        EXPECT_FALSE(std::filesystem::exists(Host(u"\\mask.jpg")));

        ComPtr<IStream> stream;
        ASSERT_EQ(CreateStreamOnHGlobal(0, TRUE, stream.Out()), S_OK);
        EXPECT_FALSE(c.image.SaveToStream(stream.get()));
        EXPECT_EQ(GetStreamSize(stream.get()), 0u);
    }
}

TEST_F(ImageSave, MissingTargetGivesFalse)
{
    // An opaque picture like this one can be saved, so only the targets can make these calls fail.
    const Image image = Quarters(false);
    EXPECT_FALSE(image.SaveFile(u"\\Nowhere\\picture.jpg"));
    EXPECT_FALSE(image.SaveToStream(nullptr));
}
