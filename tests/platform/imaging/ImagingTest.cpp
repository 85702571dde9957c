#include "ImagingTest.h"

#include <cstdlib>
#include <cstring>

void ImagingTest::SetUp()
{
    DeviceTest::SetUp();
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                               factory_.OutVoid()),
              S_OK);
}

void ImagingTest::TearDown()
{
    factory_.Reset();
    CoUninitialize();
    DeviceTest::TearDown();
}

ComPtr<IImage> ImagingTest::Load(const std::vector<BYTE>& file, std::source_location where)
{
    SCOPED_TRACE(testing::Message() << where.file_name() << ":" << where.line());
    ComPtr<IImage> image;
    EXPECT_EQ(
        factory().CreateImageFromBuffer(file.data(), UINT(file.size()), BufferDisposalFlagNone, image.Out()),
        S_OK);
    return image;
}

Pixels ImagingTest::Decode(IImage* image, std::source_location where)
{
    SCOPED_TRACE(testing::Message() << where.file_name() << ":" << where.line());
    ComPtr<IBitmapImage> bitmap;
    EXPECT_EQ(factory().CreateBitmapFromImage(image, 0, 0, PixelFormat32bppARGB, InterpolationHintDefault,
                                              bitmap.Out()),
              S_OK);
    return bitmap ? Read(bitmap.get(), where) : Pixels{};
}

Pixels ImagingTest::Read(IBitmapImage* bitmap, std::source_location where)
{
    SCOPED_TRACE(testing::Message() << where.file_name() << ":" << where.line());
    SIZE size{};
    EXPECT_EQ(bitmap->GetSize(&size), S_OK);
    BitmapData data{};
    EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), S_OK);
    Pixels pixels{UINT(size.cx), UINT(size.cy), std::vector<uint32_t>(size_t(size.cx) * size.cy)};
    for (UINT y = 0; y < pixels.height; ++y)
        std::memcpy(&pixels.argb[size_t(y) * pixels.width], static_cast<BYTE*>(data.Scan0) + y * data.Stride,
                    pixels.width * 4);
    EXPECT_EQ(bitmap->UnlockBits(&data), S_OK);
    return pixels;
}

ComPtr<IStream> ImagingTest::StreamOf(const std::vector<BYTE>& bytes)
{
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(0, TRUE, stream.Out()), S_OK);
    ULONG written = 0;
    EXPECT_EQ(stream->Write(bytes.data(), ULONG(bytes.size()), &written), S_OK);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr), S_OK);
    return stream;
}

std::vector<BYTE> ImagingTest::BytesOf(IStream* stream)
{
    STATSTG stat{};
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    std::vector<BYTE> bytes(size_t(stat.cbSize.QuadPart));
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr), S_OK);
    ULONG read = 0;
    EXPECT_EQ(stream->Read(bytes.data(), ULONG(bytes.size()), &read), S_OK);
    EXPECT_EQ(read, bytes.size());
    return bytes;
}

void ImagingTest::ExpectClose(const Pixels& actual, const Pixels& expected, int tolerance,
                              std::source_location where)
{
    SCOPED_TRACE(testing::Message() << where.file_name() << ":" << where.line());
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    int worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < actual.argb.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int difference =
                std::abs(int((actual.argb[i] >> shift) & 0xFF) - int((expected.argb[i] >> shift) & 0xFF));
            if (difference > worst) {
                worst = difference;
                worstAt = i;
            }
        }
    EXPECT_LE(worst, tolerance) << "at pixel " << worstAt % actual.width << "," << worstAt / actual.width
                                << ": " << std::hex << actual.argb[worstAt] << " for "
                                << expected.argb[worstAt];
}
