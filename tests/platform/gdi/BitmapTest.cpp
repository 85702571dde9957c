#include "Canvas.h"

#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/gdi.h"

#include <array>
#include <functional>
#include <vector>

namespace {

class BitmapTest : public DeviceTest {
protected:
    static BITMAP Describe(HGDIOBJ bitmap)
    {
        BITMAP record;
        std::memset(&record, 0xFF, sizeof record);
        EXPECT_EQ(GetObjectW(bitmap, sizeof record, &record), int(sizeof record));
        return record;
    }

    struct DibHeader {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    };
    static DibHeader Header(int width, int height, WORD bits, DWORD compression)
    {
        DibHeader info{};
        info.header = BITMAPINFOHEADER{.biSize = kBitmapInfoHeaderSize,
                                       .biWidth = width,
                                       .biHeight = height,
                                       .biPlanes = 1,
                                       .biBitCount = bits,
                                       .biCompression = compression,
                                       .biSizeImage = 0,
                                       .biXPelsPerMeter = 0,
                                       .biYPelsPerMeter = 0,
                                       .biClrUsed = 0,
                                       .biClrImportant = 0};
        info.masks[0] = 0xF800;
        info.masks[1] = 0x07E0;
        info.masks[2] = 0x001F;
        return info;
    }
    static HBITMAP Dib(const DibHeader& info, void** bits)
    {
        return CreateDIBSection(0, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, 0, 0);
    }
};

void* const kSentinelPointer = reinterpret_cast<void*>(uintptr_t(0xdeadbeef));

} // namespace

TEST_F(BitmapTest, CreateBitmapKeepsTheBitsItWasGiven)
{
    const std::array<uint16_t, 6> narrow{0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x1234};
    const std::array<uint32_t, 6> wide{0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF, 0, 0x00123456};
    const struct {
        const char* name;
        UINT bits;
        const void* data;
        int canvasBits;
        std::array<uint32_t, 6> expected;
    } cases[] = {
        {.name = "16 bits",
         .bits = 16,
         .data = narrow.data(),
         .canvasBits = 16,
         .expected = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x1234}},
        {.name = "32 bits",
         .bits = 32,
         .data = wide.data(),
         .canvasBits = 32,
         .expected = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF, 0, 0x00123456}},
        {.name = "no bits", .bits = 16, .data = nullptr, .canvasBits = 16, .expected = {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HBITMAP bitmap = CreateBitmap(3, 2, 1, c.bits, c.data);
        ASSERT_NE(bitmap, 0u);
        EXPECT_EQ(bitmap & 1, 0u);
        const BITMAP record = Describe(bitmap);
        EXPECT_EQ(record.bmType, 0);
        EXPECT_EQ(record.bmWidth, 3);
        EXPECT_EQ(record.bmHeight, 2);
        EXPECT_EQ(record.bmWidthBytes, LONG(3 * c.bits / 8));
        EXPECT_EQ(record.bmPlanes, 1);
        EXPECT_EQ(record.bmBitsPixel, c.bits);
        EXPECT_EQ(record.bmBits, nullptr) << "only a DIB section shows its bits";

        const HDC dc = CreateCompatibleDC(0);
        const HGDIOBJ placeholder = SelectObject(dc, bitmap);
        Canvas canvas(3, 2, c.canvasBits);
        EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 3, 2, dc, 0, 0, SRCCOPY));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(canvas.At(i % 3, i / 3), c.expected[size_t(i)]) << "pixel " << i;
        SelectObject(dc, placeholder);
        DeleteDC(dc);
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

TEST_F(BitmapTest, DibSectionShowsItsPixelsInTheRowOrderAsked)
{
    const struct {
        const char* name;
        int height;
        WORD bits;
        DWORD compression;
        // Where the top row lies in memory.
        size_t topRow;
        uint32_t red;
    } cases[] = {
        {.name = "32 bits top-down",
         .height = -3,
         .bits = 32,
         .compression = BI_RGB,
         .topRow = 0,
         .red = 0xFF0000},
        {.name = "32 bits bottom-up",
         .height = 3,
         .bits = 32,
         .compression = BI_RGB,
         .topRow = 2,
         .red = 0xFF0000},
        {.name = "16 bits top-down",
         .height = -3,
         .bits = 16,
         .compression = BI_BITFIELDS,
         .topRow = 0,
         .red = 0xF800},
        {.name = "16 bits bottom-up",
         .height = 3,
         .bits = 16,
         .compression = BI_BITFIELDS,
         .topRow = 2,
         .red = 0xF800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        void* bits = kSentinelPointer;
        // Three pixels wide, so that 16-bit rows are padded to whole 32-bit
        // words.
        const HBITMAP bitmap = Dib(Header(3, c.height, c.bits, c.compression), &bits);
        ASSERT_NE(bitmap, 0u);
        ASSERT_NE(bits, kSentinelPointer);
        const size_t stride = (3 * c.bits / 8 + 3) / 4 * 4;
        const BITMAP record = Describe(bitmap);
        EXPECT_EQ(record.bmBits, bits);
        EXPECT_EQ(record.bmHeight, 3);
        EXPECT_EQ(record.bmWidthBytes, LONG(stride));
        EXPECT_EQ(record.bmBitsPixel, c.bits);

        const HDC dc = CreateCompatibleDC(0);
        const HGDIOBJ placeholder = SelectObject(dc, bitmap);
        const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        const RECT top{0, 0, 3, 1};
        EXPECT_NE(FillRect(dc, &top, brush), 0);
        const auto* bytes = static_cast<const uint8_t*>(bits);
        for (size_t row = 0; row < 3; ++row) {
            for (size_t column = 0; column < 3; ++column) {
                uint32_t pixel = 0;
                std::memcpy(&pixel, bytes + row * stride + column * c.bits / 8, c.bits / 8);
                EXPECT_EQ(pixel, row == c.topRow ? c.red : 0u) << "row " << row << " in memory";
            }
        }
        SelectObject(dc, placeholder);
        DeleteDC(dc);
        DeleteObject(brush);
        DeleteObject(bitmap);
    }
}

TEST_F(BitmapTest, BitmapsThatCannotBeMadeFail)
{
    const auto dib = [](DibHeader info, UINT usage = DIB_RGB_COLORS, HANDLE section = 0) {
        return [=] {
            void* bits = kSentinelPointer;
            const HBITMAP bitmap =
                CreateDIBSection(0, reinterpret_cast<const BITMAPINFO*>(&info), usage, &bits, section, 0);
            EXPECT_EQ(bits, nullptr) << "bits are cleared on failure";
            return bitmap;
        };
    };
    DibHeader smallHeader = Header(4, 4, 32, BI_RGB);
    smallHeader.header.biSize = 12;
    DibHeader twoPlanes = Header(4, 4, 32, BI_RGB);
    twoPlanes.header.biPlanes = 2;
    DibHeader otherMasks = Header(4, 4, 16, BI_BITFIELDS);
    otherMasks.masks[0] = 0x7C00;
    const struct {
        const char* name;
        std::function<HBITMAP()> make;
        DWORD error;
    } cases[] = {
        {.name = "two planes",
         .make = [] { return CreateBitmap(4, 4, 2, 16, nullptr); },
         .error = ERROR_INVALID_PARAMETER},
        {.name = "monochrome",
         .make = [] { return CreateBitmap(4, 4, 1, 1, nullptr); },
         .error = ERROR_NOT_SUPPORTED},
        {.name = "24 bits",
         .make = [] { return CreateBitmap(4, 4, 1, 24, nullptr); },
         .error = ERROR_NOT_SUPPORTED},
        {.name = "no width",
         .make = [] { return CreateBitmap(0, 4, 1, 16, nullptr); },
         .error = ERROR_INVALID_PARAMETER},
        {.name = "negative height",
         .make = [] { return CreateBitmap(4, -4, 1, 16, nullptr); },
         .error = ERROR_INVALID_PARAMETER},
        {.name = "huge",
         .make = [] { return CreateBitmap(20000, 4, 1, 16, nullptr); },
         .error = ERROR_NOT_ENOUGH_MEMORY},
        {.name = "compatible with nothing",
         .make = [] { return CreateCompatibleBitmap(StaleHandle(), 4, 4); },
         .error = ERROR_INVALID_HANDLE},
        {.name = "DIB of 24 bits", .make = dib(Header(4, 4, 24, BI_RGB)), .error = ERROR_NOT_SUPPORTED},
        {.name = "DIB of 16 bits 5-5-5", .make = dib(Header(4, 4, 16, BI_RGB)), .error = ERROR_NOT_SUPPORTED},
        {.name = "DIB of other masks", .make = dib(otherMasks), .error = ERROR_NOT_SUPPORTED},
        {.name = "DIB header too small", .make = dib(smallHeader), .error = ERROR_INVALID_PARAMETER},
        {.name = "DIB of two planes", .make = dib(twoPlanes), .error = ERROR_INVALID_PARAMETER},
        {.name = "DIB of no width", .make = dib(Header(0, 4, 32, BI_RGB)), .error = ERROR_INVALID_PARAMETER},
        {.name = "DIB with palette colours",
         .make = dib(Header(4, 4, 32, BI_RGB), DIB_PAL_COLORS),
         .error = ERROR_INVALID_PARAMETER},
        {.name = "DIB over a file mapping",
         .make = dib(Header(4, 4, 32, BI_RGB), DIB_RGB_COLORS, 0x104),
         .error = ERROR_NOT_SUPPORTED},
        {.name = "no header",
         .make =
             [] {
                 void* bits = kSentinelPointer;
                 const HBITMAP bitmap = CreateDIBSection(0, nullptr, DIB_RGB_COLORS, &bits, 0, 0);
                 EXPECT_EQ(bits, nullptr);
                 return bitmap;
             },
         .error = ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(c.make(), 0u);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(BitmapTest, CompatibleBitmapIsSixteenBitsAndBlack)
{
    const HDC screen = GetDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 5, 4);
    ReleaseDC(0, screen);
    ASSERT_NE(bitmap, 0u);
    const BITMAP record = Describe(bitmap);
    EXPECT_EQ(record.bmBitsPixel, 16);
    EXPECT_EQ(record.bmWidthBytes, 10);
    EXPECT_EQ(record.bmBits, nullptr);

    const HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ placeholder = SelectObject(dc, bitmap);
    Canvas canvas(5, 4, 32);
    canvas.Paint(0xFFFFFFFF);
    EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 5, 4, dc, 0, 0, SRCCOPY));
    canvas.ExpectArea({0, 0, 5, 4}, 0, 0);
    SelectObject(dc, placeholder);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST_F(BitmapTest, SelectObjectGivesBackWhatWasSelectedBefore)
{
    const HDC dc = CreateCompatibleDC(0);
    const HBITMAP first = CreateBitmap(2, 2, 1, 16, nullptr);
    const HBITMAP second = CreateBitmap(2, 2, 1, 16, nullptr);

    SetLastError(0xdeadbeef);
    const HGDIOBJ placeholder = SelectObject(dc, first);
    ASSERT_NE(placeholder, 0u);
    const BITMAP record = Describe(placeholder);
    EXPECT_EQ(record.bmWidth, 1);
    EXPECT_EQ(record.bmHeight, 1);
    EXPECT_EQ(record.bmBitsPixel, 1);
    EXPECT_EQ(SelectObject(dc, second), first);
    EXPECT_EQ(SelectObject(dc, second), second) << "selecting it again changes nothing";
    EXPECT_EQ(SelectObject(dc, placeholder), second);

    const LOGFONTW logFont{};
    const HFONT font = CreateFontIndirectW(&logFont);
    const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    const auto context = platform::HandleTable::Instance().Get<platform::DeviceContext>(dc);
    EXPECT_EQ(context->font(), font) << "what text is drawn with";
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), font);
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), brush);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);

    EXPECT_TRUE(DeleteDC(dc));
    for (const HGDIOBJ object : {HGDIOBJ(first), HGDIOBJ(second), HGDIOBJ(font), HGDIOBJ(brush)})
        EXPECT_TRUE(DeleteObject(object));
}

TEST_F(BitmapTest, SelectedObjectIsNotDeletedUntilNoContextHoldsIt)
{
    const HDC first = CreateCompatibleDC(0);
    const HDC second = CreateCompatibleDC(0);
    const LOGFONTW logFont{};
    const HFONT font = CreateFontIndirectW(&logFont);
    const HBITMAP bitmap = CreateBitmap(2, 2, 1, 16, nullptr);
    SelectObject(first, font);
    SelectObject(second, font);
    const HGDIOBJ placeholder = SelectObject(first, bitmap);

    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(DeleteObject(font));
    SelectObject(first, placeholder);
    EXPECT_TRUE(DeleteObject(bitmap));

    EXPECT_TRUE(DeleteDC(first));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteObject(font)) << "still in the second context";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(DeleteDC(second));
    EXPECT_TRUE(DeleteObject(font));
}

TEST_F(BitmapTest, BitmapGoesIntoOneMemoryContextAtATime)
{
    const HDC first = CreateCompatibleDC(0);
    const HDC second = CreateCompatibleDC(0);
    const HDC screen = GetDC(0);
    const HBITMAP bitmap = CreateBitmap(2, 2, 1, 16, nullptr);
    const HGDIOBJ placeholder = SelectObject(first, bitmap);
    ASSERT_NE(placeholder, 0u);

    for (const HDC dc : {second, screen}) {
        SCOPED_TRACE(testing::Message() << "context " << dc);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SelectObject(dc, bitmap), 0u);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(SelectObject(second, placeholder), placeholder) << "the placeholder goes anywhere";
    EXPECT_TRUE(DeleteDC(first));
    EXPECT_EQ(SelectObject(second, bitmap), placeholder) << "free once its context is gone";

    SetLastError(0xdeadbeef);
    EXPECT_EQ(SelectObject(second, StaleHandle()), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SelectObject(second, screen), 0u) << "a context is no GDI object";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SelectObject(StaleHandle(), bitmap), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    DeleteDC(second);
    ReleaseDC(0, screen);
    DeleteObject(bitmap);
}
