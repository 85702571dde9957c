#include "PictureTest.h"

#include "app/AppFolders.h"
#include "app/Log.h"
#include "app/ScreenMetrics.h"
#include "image/ImagingHelpers.h"

#include <cstdlib>

namespace {

constexpr uint32_t kSentinelPixel = 0xDEADBEEF;

} // namespace

void PictureTest::SetUp()
{
    DeviceTest::SetUp();
    ASSERT_TRUE(InitAppFolders(0, u""));
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    UpdateScreenMetrics();
    factory_ = CreateImagingFactory();
    ASSERT_TRUE(factory_);
}

void PictureTest::TearDown()
{
    factory_.Reset();
    CoUninitialize();
    DeviceTest::TearDown();
}

std::string PictureTest::ReadLog() const
{
    return ReadHostFile(GetLogFilePath());
}

Image PictureTest::Sentinel()
{
    Image image;
    image.SetData(3, 2, nullptr, true);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x)
            image.SetPixel(x, y, kSentinelPixel);
    return image;
}

void PictureTest::ExpectSentinel(const Image& image, std::source_location where)
{
    SCOPED_TRACE(testing::Message() << where.file_name() << ":" << where.line());
    ASSERT_EQ(image.width(), 3u);
    ASSERT_EQ(image.height(), 2u);
    EXPECT_TRUE(image.hasAlpha());
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x)
            EXPECT_EQ(image.Pixel(x, y), kSentinelPixel);
}

void PictureTest::ExpectColour(uint32_t actual, uint32_t expected, int tolerance, std::source_location where)
{
    SCOPED_TRACE(testing::Message() << where.file_name() << ":" << where.line());
    for (int shift : {16, 8, 0}) {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        EXPECT_LE(std::abs(a - e), tolerance)
            << std::hex << "actual 0x" << (actual & 0xFFFFFF) << ", expected 0x" << (expected & 0xFFFFFF);
    }
}
