#include "ImagingTest.h"

#include <algorithm>
#include <string>

namespace {

// Creating the image and decoding it; S_OK only when both worked.
class DamagedPictureTest : public ImagingTest {
protected:
    HRESULT CreateAndDecode(const std::vector<BYTE>& file, HRESULT* creation = nullptr)
    {
        IImage* image = reinterpret_cast<IImage*>(0x1234);
        const HRESULT created =
            factory().CreateImageFromBuffer(file.data(), UINT(file.size()), BufferDisposalFlagNone, &image);
        if (creation)
            *creation = created;
        if (FAILED(created)) {
            EXPECT_EQ(image, nullptr);
            return created;
        }
        ComPtr<IImage> held(image);
        IBitmapImage* bitmap = reinterpret_cast<IBitmapImage*>(0x1234);
        const HRESULT decoded = factory().CreateBitmapFromImage(image, 0, 0, PixelFormat32bppARGB,
                                                                InterpolationHintDefault, &bitmap);
        if (FAILED(decoded))
            EXPECT_EQ(bitmap, nullptr);
        else
            bitmap->Release();
        return decoded;
    }

    static bool Clean(HRESULT result)
    {
        return result == S_OK || result == E_FAIL || result == IMGERR_CODECNOTFOUND || result == E_INVALIDARG;
    }
};

// A picture with enough detail that its compressed data is not trivial.
Pixels Detailed()
{
    Pixels pixels{16, 16, std::vector<uint32_t>(256)};
    for (UINT i = 0; i < 256; ++i)
        pixels.argb[i] = 0xFF000000 | (i * 0x010307u * 37u & 0xFFFFFF);
    return pixels;
}

struct Sample {
    const char* name;
    std::vector<BYTE> file;
    // How many bytes at the end the decoder does not need: the end marker
    // of a JPEG, the end chunk of a PNG, the trailer of a GIF.
    size_t unneeded;
};

std::vector<Sample> Samples()
{
    const Pixels detailed = Detailed();
    Pixels translucent = detailed;
    translucent.argb[5] &= 0x00FFFFFF;
    return {
        {.name = "bmp", .file = MakeBmp(detailed), .unneeded = 0},
        {.name = "bmp 8 bits",
         .file =
             MakeBmp(Pixels::Quarters(16, 16, 0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF), {.bits = 8}),
         .unneeded = 0},
        {.name = "png", .file = MakePng(translucent, PngKind::Rgba), .unneeded = 12},
        {.name = "gif", .file = MakeGif(translucent), .unneeded = 1},
        {.name = "jpeg", .file = MakeJpeg(detailed), .unneeded = 2},
        {.name = "progressive jpeg", .file = MakeJpeg(detailed, {.progressive = true}), .unneeded = 2},
    };
}

void Put32(std::vector<BYTE>& file, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + i] = BYTE(value >> (8 * i));
}

} // namespace

TEST_F(DamagedPictureTest, EveryTruncationFailsCleanly)
{
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        ASSERT_EQ(CreateAndDecode(sample.file), S_OK);
        for (size_t cut = 0; cut < sample.file.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "cut to " << cut << " of " << sample.file.size());
            const std::vector<BYTE> truncated(sample.file.begin(), sample.file.begin() + ptrdiff_t(cut));
            const HRESULT result = CreateAndDecode(truncated);
            EXPECT_TRUE(Clean(result)) << std::hex << result;
            if (cut < sample.file.size() - sample.unneeded) {
                EXPECT_TRUE(FAILED(result));
            }
        }
    }
}

TEST_F(DamagedPictureTest, EveryDamagedByteFailsCleanlyOrDecodes)
{
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        for (size_t at = 0; at < sample.file.size(); ++at) {
            SCOPED_TRACE(testing::Message() << "byte " << at);
            std::vector<BYTE> damaged = sample.file;
            damaged[at] ^= 0xA5;
            const HRESULT result = CreateAndDecode(damaged);
            EXPECT_TRUE(Clean(result)) << std::hex << result;
        }
    }
}

TEST_F(DamagedPictureTest, DamagedHeadersFailAtCreation)
{
    const Pixels pixels = Pixels::Quarters(4, 4, 0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF);
    const std::vector<BYTE> bmp = MakeBmp(pixels);
    const std::vector<BYTE> jpeg = MakeJpeg(pixels);
    const std::vector<BYTE> png = MakePng(pixels, PngKind::Rgb);
    const auto patched = [](std::vector<BYTE> file, size_t at, std::vector<BYTE> bytes) {
        std::copy(bytes.begin(), bytes.end(), file.begin() + ptrdiff_t(at));
        return file;
    };
    const auto bmpWith = [&](size_t at, uint32_t value) {
        std::vector<BYTE> file = bmp;
        Put32(file, at, value);
        return file;
    };
    // The start-of-frame marker, followed by length, precision, height, width.
    const BYTE startOfFrame[] = {0xFF, 0xC0};
    const size_t frame = size_t(std::ranges::search(jpeg, startOfFrame).begin() - jpeg.begin());
    const struct {
        const char* name;
        std::vector<BYTE> file;
    } cases[] = {
        {.name = "bmp wider than any picture", .file = bmpWith(18, 0x7FFFFFFF)},
        {.name = "bmp of no width", .file = bmpWith(18, 0)},
        {.name = "bmp of 7 bits", .file = patched(bmp, 28, {7, 0})},
        {.name = "bmp with RLE compression", .file = bmpWith(30, 1)},
        {.name = "bmp pixels past the end", .file = bmpWith(10, 0x10000)},
        {.name = "bmp header longer than the file", .file = bmpWith(14, 0x10000)},
        {.name = "png header checksum", .file = patched(png, 29, {0x00})},
        {.name = "png of no width", .file = patched(png, 16, {0, 0, 0, 0})},
        {.name = "jpeg of no frame", .file = std::vector<BYTE>{0xFF, 0xD8, 0xFF, 0xD9}},
        {.name = "jpeg too large to hold", .file = patched(jpeg, frame + 5, {0xFF, 0xF0, 0xFF, 0xF0})},
        {.name = "gif of no frame",
         .file = std::vector<BYTE>{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HRESULT creation = S_OK;
        EXPECT_EQ(CreateAndDecode(c.file, &creation), E_FAIL);
        EXPECT_EQ(creation, E_FAIL);
    }
}
