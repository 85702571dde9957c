#include "ImagingTest.h"

#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// A memory context drawing into a DIB section whose pixels the test reads.
class DrawTest : public ImagingTest {
protected:
    void SetUp() override
    {
        ImagingTest::SetUp();
        dc_ = CreateCompatibleDC(0);
        ASSERT_NE(dc_, 0u);
    }
    void TearDown() override
    {
        if (placeholder_)
            SelectObject(dc_, placeholder_);
        if (bitmap_)
            DeleteObject(bitmap_);
        DeleteDC(dc_);
        ImagingTest::TearDown();
    }

    // Pixels of 32 bits (fourth byte included) or 16 bits 5-6-5, top-down,
    // filled with fill.
    void Select(int width, int height, int bits, uint32_t fill)
    {
        struct {
            BITMAPINFOHEADER header;
            DWORD masks[3];
        } info{{kBitmapInfoHeaderSize, width, -height, 1, WORD(bits), bits == 16 ? BI_BITFIELDS : BI_RGB},
               {0xF800, 0x07E0, 0x001F}};
        void* bits_ = nullptr;
        bitmap_ =
            CreateDIBSection(dc_, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits_, 0, 0);
        ASSERT_NE(bitmap_, 0u);
        placeholder_ = SelectObject(dc_, bitmap_);
        pixels_ = static_cast<BYTE*>(bits_);
        width_ = width;
        height_ = height;
        wide_ = bits == 32;
        for (int i = 0; i < width * height; ++i) {
            if (wide_)
                std::memcpy(pixels_ + i * 4, &fill, 4);
            else
                std::memcpy(pixels_ + i * 2, &fill, 2);
        }
    }
    uint32_t At(int x, int y) const
    {
        uint32_t value = 0;
        std::memcpy(&value, pixels_ + (size_t(y) * width_ + x) * (wide_ ? 4 : 2), wide_ ? 4 : 2);
        return value;
    }
    std::vector<uint32_t> Row(int y, int from, int to) const
    {
        std::vector<uint32_t> row;
        for (int x = from; x < to; ++x)
            row.push_back(At(x, y));
        return row;
    }
    // The row's colours, without the coverage byte.
    std::vector<uint32_t> Colours(int y, int from, int to) const
    {
        std::vector<uint32_t> row = Row(y, from, to);
        for (uint32_t& pixel : row)
            pixel &= 0x00FFFFFF;
        return row;
    }
    // Every pixel outside rect still holds fill.
    bool UntouchedOutside(const RECT& rect, uint32_t fill) const
    {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if ((x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) &&
                    At(x, y) != fill)
                    return false;
        return true;
    }

    HDC dc_ = 0;
    HBITMAP bitmap_ = 0;
    HGDIOBJ placeholder_ = 0;
    BYTE* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool wide_ = true;
};

constexpr uint32_t kSentinel = 0xDEADBEEF;

} // namespace

TEST_F(DrawTest, OpaquePictureReplacesWhatIsThere)
{
    Select(8, 6, 32, kSentinel);
    ComPtr<IImage> image = Load(MakeBmp(Pixels::Of(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456})));
    const RECT destination = {3, 2, 5, 4};
    ASSERT_EQ(image->Draw(dc_, &destination, nullptr), S_OK);
    // The fourth byte takes the picture's coverage.
    EXPECT_EQ(Row(2, 3, 5), (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00}));
    EXPECT_EQ(Row(3, 3, 5), (std::vector<uint32_t>{0xFF0000FF, 0xFF123456}));
    EXPECT_TRUE(UntouchedOutside(destination, kSentinel));
}

TEST_F(DrawTest, AlphaBlendsOverWhatIsThere)
{
    ComPtr<IImage> image =
        Load(MakePng(Pixels::Of(3, 1, {0x80FF0000, 0x00000000, 0xFF0000FF}), PngKind::Rgba));
    const RECT destination = {0, 0, 3, 1};

    SCOPED_TRACE("32 bits");
    Select(3, 1, 32, 0x00FFFFFF);
    ASSERT_EQ(image->Draw(dc_, &destination, nullptr), S_OK);
    EXPECT_EQ(Row(0, 0, 3), (std::vector<uint32_t>{0x80FF7F7F, 0x00FFFFFF, 0xFF0000FF}))
        << "a picture drawn into a cleared bitmap keeps its transparency in the fourth byte";

    SCOPED_TRACE("5-6-5: the target widens by shifting, so its white is F8 FC F8");
    SelectObject(dc_, placeholder_);
    DeleteObject(bitmap_);
    Select(3, 1, 16, 0xFFFF);
    ASSERT_EQ(image->Draw(dc_, &destination, nullptr), S_OK);
    // Half red over F8 FC F8: FC 7E 7C, kept as 31, 31, 15.
    EXPECT_EQ(Row(0, 0, 3), (std::vector<uint32_t>{0xFBEF, 0xFFFF, 0x001F}));
}

TEST_F(DrawTest, PictureScalesToTheDestination)
{
    Select(4, 2, 32, kSentinel);
    ComPtr<IImage> image = Load(MakeBmp(Pixels::Of(2, 1, {0xFF000000, 0xFFFFFFFF})));
    const RECT destination = {0, 0, 4, 2};
    ASSERT_EQ(image->Draw(dc_, &destination, nullptr), S_OK);
    const std::vector<uint32_t> blended = {0x000000, 0x404040, 0xBFBFBF, 0xFFFFFF};
    EXPECT_EQ(Colours(0, 0, 4), blended);
    EXPECT_EQ(Colours(1, 0, 4), blended);
}

TEST_F(DrawTest, SourceRectangleIsInHundredthsOfAMillimetre)
{
    Select(2, 2, 32, kSentinel);
    // At 254 dots per inch a pixel is 10 hundredths of a millimetre.
    const Pixels pixels = Pixels::Of(4, 2,
                                     {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, //
                                      0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008});
    ComPtr<IImage> image = Load(MakeBmp(pixels, {.pixelsPerMetre = 10000}));
    const RECT destination = {0, 0, 2, 2};
    const RECT rightHalf = {20, 0, 40, 20};
    ASSERT_EQ(image->Draw(dc_, &destination, &rightHalf), S_OK);
    EXPECT_EQ(Colours(0, 0, 2), (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(Colours(1, 0, 2), (std::vector<uint32_t>{7, 8}));

    const RECT inverted = {40, 0, 20, 20};
    EXPECT_EQ(image->Draw(dc_, &destination, &inverted), E_INVALIDARG);
}

TEST_F(DrawTest, DrawingIsClippedToTheTarget)
{
    Select(8, 6, 32, kSentinel);
    ComPtr<IImage> image =
        Load(MakeBmp(Pixels::Quarters(4, 4, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004)));
    const RECT hanging = {-2, -2, 2, 2};
    ASSERT_EQ(image->Draw(dc_, &hanging, nullptr), S_OK);
    EXPECT_EQ(Row(0, 0, 3), (std::vector<uint32_t>{0xFF000004, 0xFF000004, kSentinel}));
    EXPECT_EQ(Row(1, 0, 3), (std::vector<uint32_t>{0xFF000004, 0xFF000004, kSentinel}));
    EXPECT_TRUE(UntouchedOutside({0, 0, 2, 2}, kSentinel));

    SCOPED_TRACE("a huge enlargement costs only what shows");
    const RECT huge = {-200000, -200000, 8, 6};
    ASSERT_EQ(image->Draw(dc_, &huge, nullptr), S_OK);
    EXPECT_EQ(At(0, 0), 0xFF000004u);
    EXPECT_EQ(At(7, 5), 0xFF000004u);

    SCOPED_TRACE("a destination spanning every coordinate is refused, not overflowed");
    const RECT everything = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    EXPECT_EQ(image->Draw(dc_, &everything, nullptr), E_INVALIDARG);
}

TEST_F(DrawTest, ScreenContextsShowThePicture)
{
    ComPtr<IImage> image = Load(MakeBmp(Pixels::Of(2, 1, {0xFFFF0000, 0xFF0000FF})));
    const HDC screen = GetDC(0);
    ASSERT_NE(screen, 0u);
    const RECT destination = {10, 20, 12, 21};
    EXPECT_EQ(image->Draw(screen, &destination, nullptr), S_OK);
    Select(2, 1, 32, kSentinel);
    ASSERT_TRUE(BitBlt(dc_, 0, 0, 2, 1, screen, 10, 20, SRCCOPY));
    // The screen keeps 5-6-5, which comes back widened with the low bits 0.
    EXPECT_EQ(Row(0, 0, 2), (std::vector<uint32_t>{0x00F80000, 0x000000F8}));
    ReleaseDC(0, screen);
}

TEST_F(DrawTest, FailedDrawsLeaveTheTargetAlone)
{
    Select(4, 4, 32, kSentinel);
    const std::vector<BYTE> png =
        MakePng(Pixels::Quarters(4, 4, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004), PngKind::Rgb);
    // The header survives, the picture data does not.
    ComPtr<IImage> damaged = Load(std::vector<BYTE>(png.begin(), png.begin() + ptrdiff_t(png.size() - 20)));
    ASSERT_TRUE(damaged);
    const RECT destination = {0, 0, 4, 4};
    EXPECT_EQ(damaged->Draw(dc_, &destination, nullptr), E_FAIL);
    EXPECT_TRUE(UntouchedOutside({0, 0, 0, 0}, kSentinel));

    ComPtr<IImage> image = Load(png);
    EXPECT_EQ(image->Draw(0x1234, &destination, nullptr), E_INVALIDARG);
    EXPECT_EQ(image->Draw(dc_, nullptr, nullptr), E_INVALIDARG);
    EXPECT_TRUE(UntouchedOutside({0, 0, 0, 0}, kSentinel));

    SCOPED_TRACE("a memory context without a bitmap has nothing to draw into");
    const HDC bare = CreateCompatibleDC(0);
    EXPECT_EQ(image->Draw(bare, &destination, nullptr), S_OK);
    DeleteDC(bare);
}

TEST_F(DrawTest, CachedImagesDrawTheSame)
{
    Select(2, 1, 32, kSentinel);
    ComPtr<IImage> image = Load(MakeGif(Pixels::Of(2, 1, {0xFFFF0000, 0xFF0000FF})));
    EXPECT_EQ(image->SetImageFlags(ImageFlagsCaching), S_OK);
    EXPECT_EQ(image->SetImageFlags(ImageFlagsHasAlpha), E_INVALIDARG);
    const RECT destination = {0, 0, 2, 1};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        std::fill_n(reinterpret_cast<uint32_t*>(pixels_), 2, kSentinel);
        ASSERT_EQ(image->Draw(dc_, &destination, nullptr), S_OK);
        EXPECT_EQ(Row(0, 0, 2), (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF}));
    }
}
