#include "ImagingTest.h"

#include <array>
#include <cstring>

namespace {

class BitmapTest : public ImagingTest {
protected:
    ComPtr<IBitmapImage> NewBitmap(UINT width, UINT height, PixelFormatID format)
    {
        ComPtr<IBitmapImage> bitmap;
        EXPECT_EQ(factory().CreateNewBitmap(width, height, format, bitmap.Out()), S_OK);
        return bitmap;
    }
    static uint16_t Word(const BitmapData& data, UINT x, UINT y)
    {
        uint16_t value;
        std::memcpy(&value, static_cast<BYTE*>(data.Scan0) + y * data.Stride + x * 2, 2);
        return value;
    }
};

} // namespace

TEST_F(BitmapTest, NewBitmapIsZeroedAndLocksInPlace)
{
    ComPtr<IBitmapImage> bitmap = NewBitmap(3, 2, PixelFormat32bppARGB);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(Read(bitmap.get()), Pixels::Of(3, 2, {0, 0, 0, 0, 0, 0}));

    BitmapData data;
    std::memset(&data, 0xFF, sizeof data);
    const RECT second = {1, 1, 3, 2};
    ASSERT_EQ(bitmap->LockBits(&second, ImageLockModeWrite, PixelFormat32bppARGB, &data), S_OK);
    EXPECT_EQ(data.Width, 2u);
    EXPECT_EQ(data.Height, 1u);
    EXPECT_EQ(data.Stride, 12);
    EXPECT_EQ(data.PixelFormat, PixelFormat32bppARGB);
    const uint32_t written[2] = {0x80112233, 0xFF445566};
    std::memcpy(data.Scan0, written, sizeof written);
    ASSERT_EQ(bitmap->UnlockBits(&data), S_OK);
    EXPECT_EQ(Read(bitmap.get()), Pixels::Of(3, 2, {0, 0, 0, 0, 0x80112233, 0xFF445566}));
}

TEST_F(BitmapTest, LocksInAnotherFormatConvertBothWays)
{
    ComPtr<IBitmapImage> bitmap = NewBitmap(2, 1, PixelFormat16bppRGB565);
    ASSERT_TRUE(bitmap);
    BitmapData data{};
    ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data), S_OK);
    const uint32_t written[2] = {0xFFFF0000, 0xFF848284};
    std::memcpy(data.Scan0, written, sizeof written);
    ASSERT_EQ(bitmap->UnlockBits(&data), S_OK);

    ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat16bppRGB565, &data), S_OK);
    EXPECT_EQ(Word(data, 0, 0), 0xF800);
    EXPECT_EQ(Word(data, 1, 0), (16 << 11) | (32 << 5) | 16);
    ASSERT_EQ(bitmap->UnlockBits(&data), S_OK);
    // Widening repeats the top bits, so the round trip keeps the pixels.
    EXPECT_EQ(Read(bitmap.get()), Pixels::Of(2, 1, {0xFFFF0000, 0xFF848284}));

    SCOPED_TRACE("a read lock does not write back");
    ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), S_OK);
    std::memset(data.Scan0, 0, 8);
    ASSERT_EQ(bitmap->UnlockBits(&data), S_OK);
    EXPECT_EQ(Read(bitmap.get()), Pixels::Of(2, 1, {0xFFFF0000, 0xFF848284}));
}

TEST_F(BitmapTest, ConversionsKeepWhatEachFormatHolds)
{
    const uint32_t pixel = 0x80FF8040;
    const struct {
        const char* name;
        PixelFormatID format;
        uint32_t back;
    } cases[] = {
        {.name = "rgb 5-5-5", .format = PixelFormat16bppRGB555, .back = 0xFFFF8442},
        {.name = "argb 1-5-5-5", .format = PixelFormat16bppARGB1555, .back = 0xFFFF8442},
        {.name = "rgb 5-6-5", .format = PixelFormat16bppRGB565, .back = 0xFFFF8242},
        {.name = "rgb 24", .format = PixelFormat24bppRGB, .back = 0xFFFF8040},
        {.name = "rgb 32", .format = PixelFormat32bppRGB, .back = 0xFFFF8040},
        {.name = "argb 32", .format = PixelFormat32bppARGB, .back = 0x80FF8040},
        {.name = "premultiplied argb 32", .format = PixelFormat32bppPARGB, .back = 0x80FF8040},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmapImage> bitmap = NewBitmap(1, 1, c.format);
        ASSERT_TRUE(bitmap);
        BitmapData data{};
        ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data), S_OK);
        std::memcpy(data.Scan0, &pixel, 4);
        ASSERT_EQ(bitmap->UnlockBits(&data), S_OK);
        EXPECT_EQ(Read(bitmap.get()), Pixels::Of(1, 1, {c.back}));
    }
}

TEST_F(BitmapTest, LockMisuseIsRefused)
{
    ComPtr<IBitmapImage> bitmap = NewBitmap(4, 4, PixelFormat24bppRGB);
    ASSERT_TRUE(bitmap);
    BitmapData data{};
    const RECT outside = {2, 2, 5, 4};
    const RECT empty = {1, 1, 1, 3};
    EXPECT_EQ(bitmap->LockBits(&outside, ImageLockModeRead, PixelFormat24bppRGB, &data), E_INVALIDARG);
    EXPECT_EQ(bitmap->LockBits(&empty, ImageLockModeRead, PixelFormat24bppRGB, &data), E_INVALIDARG);
    EXPECT_EQ(bitmap->LockBits(nullptr, 0, PixelFormat24bppRGB, &data), E_INVALIDARG);
    EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat8bppIndexed, &data),
              IMGERR_NOCONVERSION);
    EXPECT_EQ(bitmap->UnlockBits(&data), IMGERR_BADUNLOCK);

    ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data), S_OK);
    BitmapData second{};
    EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &second), IMGERR_OBJECTBUSY);
    BitmapData forged = data;
    forged.Reserved += 1;
    EXPECT_EQ(bitmap->UnlockBits(&forged), IMGERR_BADUNLOCK);
    EXPECT_EQ(bitmap->UnlockBits(&data), S_OK);
    EXPECT_EQ(bitmap->UnlockBits(&data), IMGERR_BADUNLOCK);

    ColorPalette* palette = reinterpret_cast<ColorPalette*>(0x1234);
    EXPECT_EQ(bitmap->GetPalette(&palette), IMGERR_NOPALETTE);
    EXPECT_EQ(palette, nullptr);
}

TEST_F(BitmapTest, UserBufferLocksReadAndWriteTheCallersPixels)
{
    ComPtr<IBitmapImage> bitmap = NewBitmap(2, 2, PixelFormat32bppARGB);
    ASSERT_TRUE(bitmap);
    std::array<uint32_t, 6> mine;
    mine.fill(0xDEADBEEF);
    // Three words a row: the caller's stride, not the bitmap's.
    BitmapData data{.Stride = 12, .Scan0 = mine.data()};
    const RECT lower = {0, 1, 2, 2};
    ASSERT_EQ(bitmap->LockBits(&lower, ImageLockModeRead | ImageLockModeWrite | ImageLockModeUserInputBuf,
                               PixelFormat32bppARGB, &data),
              S_OK);
    EXPECT_EQ(data.Scan0, mine.data());
    EXPECT_EQ(mine[0], 0u) << "the bitmap's pixels were read into the buffer";
    EXPECT_EQ(mine[2], 0xDEADBEEFu) << "nothing past the row's pixels";
    mine[0] = 0xFF010203;
    mine[1] = 0xFF040506;
    ASSERT_EQ(bitmap->UnlockBits(&data), S_OK);
    EXPECT_EQ(Read(bitmap.get()), Pixels::Of(2, 2, {0, 0, 0xFF010203, 0xFF040506}));
}

TEST_F(BitmapTest, BitmapOnTheCallersBufferWorksOnIt)
{
    std::array<uint16_t, 4> pixels = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    BitmapData data{
        .Width = 2, .Height = 2, .Stride = 4, .PixelFormat = PixelFormat16bppRGB565, .Scan0 = pixels.data()};
    ComPtr<IBitmapImage> bitmap;
    ASSERT_EQ(factory().CreateBitmapFromBuffer(&data, bitmap.Out()), S_OK);
    EXPECT_EQ(Read(bitmap.get()), Pixels::Of(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));

    BitmapData locked{};
    ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &locked), S_OK);
    std::memset(locked.Scan0, 0, 16);
    ASSERT_EQ(bitmap->UnlockBits(&locked), S_OK);
    EXPECT_EQ(pixels, (std::array<uint16_t, 4>{0, 0, 0, 0}));

    SCOPED_TRACE("a stride too short for the width");
    data.Stride = 2;
    IBitmapImage* refused = reinterpret_cast<IBitmapImage*>(0x1234);
    EXPECT_EQ(factory().CreateBitmapFromBuffer(&data, &refused), E_INVALIDARG);
    EXPECT_EQ(refused, nullptr);
}

TEST_F(BitmapTest, BitmapIsAnImageToo)
{
    ComPtr<IBitmapImage> bitmap = NewBitmap(5, 3, PixelFormat32bppARGB);
    ASSERT_TRUE(bitmap);
    ComPtr<IImage> image;
    ASSERT_EQ(bitmap->QueryInterface(IID_IImage, image.OutVoid()), S_OK);
    ImageInfo info{};
    ASSERT_EQ(image->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.RawDataFormat, ImageFormatMemoryBMP);
    EXPECT_EQ(info.PixelFormat, PixelFormat32bppARGB);
    EXPECT_EQ(info.Width, 5u);
    EXPECT_EQ(info.Height, 3u);
    EXPECT_NE(info.Flags & ImageFlagsHasAlpha, 0u);

    ComPtr<IUnknown> fromBitmap;
    ComPtr<IUnknown> fromImage;
    ASSERT_EQ(bitmap->QueryInterface(IID_IUnknown, fromBitmap.OutVoid()), S_OK);
    ASSERT_EQ(image->QueryInterface(IID_IUnknown, fromImage.OutVoid()), S_OK);
    EXPECT_EQ(fromBitmap.get(), fromImage.get()) << "one object answers for both";
    void* other = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(bitmap->QueryInterface(IID_IImageSink, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST_F(BitmapTest, NewBitmapRefusesWhatItCannotHold)
{
    const struct {
        const char* name;
        UINT width, height;
        PixelFormatID format;
    } cases[] = {
        {.name = "no width", .width = 0, .height = 1, .format = PixelFormat32bppARGB},
        {.name = "too large", .width = 100000, .height = 1, .format = PixelFormat32bppARGB},
        {.name = "indexed", .width = 1, .height = 1, .format = PixelFormat8bppIndexed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IBitmapImage* bitmap = reinterpret_cast<IBitmapImage*>(0x1234);
        EXPECT_EQ(factory().CreateNewBitmap(c.width, c.height, c.format, &bitmap), E_INVALIDARG);
        EXPECT_EQ(bitmap, nullptr);
    }
}
