#include "Canvas.h"

#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"

#include <functional>

namespace {

class BlitTest : public DeviceTest {
protected:
    // A pixel that differs at every position, for both formats.
    static uint32_t Pattern(int x, int y) { return uint32_t(0x0800 + y * 64 + x); }

    static void PaintPattern(Canvas& canvas)
    {
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                canvas.Set(x, y, Pattern(x, y));
    }

    static void Fill(const Canvas& canvas, const RECT& rect, COLORREF colour)
    {
        const HBRUSH brush = CreateSolidBrush(colour);
        EXPECT_NE(FillRect(canvas.dc(), &rect, brush), 0);
        DeleteObject(brush);
    }
};

constexpr uint32_t kUntouched = 0x5A5A;

} // namespace

TEST_F(BlitTest, ColoursReachEachFormatByTheirTopBits)
{
    const struct {
        const char* name;
        COLORREF colour;
        uint32_t rgb565;
        uint32_t bgra;
        // The 5-6-5 pixel widened back to 32 bits.
        uint32_t widened;
    } cases[] = {
        {.name = "white",
         .colour = RGB(255, 255, 255),
         .rgb565 = 0xFFFF,
         .bgra = 0xFFFFFF,
         .widened = 0xF8FCF8},
        {.name = "black", .colour = RGB(0, 0, 0), .rgb565 = 0x0000, .bgra = 0x000000, .widened = 0x000000},
        {.name = "red", .colour = RGB(255, 0, 0), .rgb565 = 0xF800, .bgra = 0xFF0000, .widened = 0xF80000},
        {.name = "green", .colour = RGB(0, 255, 0), .rgb565 = 0x07E0, .bgra = 0x00FF00, .widened = 0x00FC00},
        {.name = "blue", .colour = RGB(0, 0, 255), .rgb565 = 0x001F, .bgra = 0x0000FF, .widened = 0x0000F8},
        {.name = "low bits dropped",
         .colour = RGB(0x12, 0x34, 0x56),
         .rgb565 = 0x11AA,
         .bgra = 0x123456,
         .widened = 0x103450},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas narrow(2, 1, 16);
        Canvas wide(2, 1, 32);
        wide.Paint(0xFFFFFFFF);
        Fill(narrow, {0, 0, 1, 1}, c.colour);
        Fill(wide, {0, 0, 1, 1}, c.colour);
        EXPECT_EQ(narrow.At(0, 0), c.rgb565);
        EXPECT_EQ(wide.At(0, 0), c.bgra) << "the fourth byte is 0";

        SetLastError(0xdeadbeef);
        EXPECT_TRUE(BitBlt(wide.dc(), 1, 0, 1, 1, narrow.dc(), 0, 0, SRCCOPY));
        EXPECT_EQ(wide.At(1, 0), c.widened);
        EXPECT_TRUE(BitBlt(narrow.dc(), 1, 0, 1, 1, wide.dc(), 0, 0, SRCCOPY));
        EXPECT_EQ(narrow.At(1, 0), c.rgb565);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    }
}

TEST_F(BlitTest, FillRectCoversItsRectangleWithinTheBitmap)
{
    const struct {
        const char* name;
        RECT rect;
        RECT filled;
    } cases[] = {
        {.name = "inside", .rect = {2, 3, 5, 7}, .filled = {2, 3, 5, 7}},
        {.name = "whole", .rect = {0, 0, 8, 10}, .filled = {0, 0, 8, 10}},
        {.name = "negative origin", .rect = {-4, -2, 3, 2}, .filled = {0, 0, 3, 2}},
        {.name = "beyond right and bottom", .rect = {6, 8, 20, 30}, .filled = {6, 8, 8, 10}},
        {.name = "around", .rect = {-100, -100, 100, 100}, .filled = {0, 0, 8, 10}},
        {.name = "wholly outside", .rect = {8, 0, 12, 10}, .filled = {}},
        {.name = "empty", .rect = {3, 3, 3, 6}, .filled = {}},
        {.name = "inverted", .rect = {5, 5, 2, 2}, .filled = {}},
    };
    for (const int bits : {16, 32}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << bits << " bits");
            Canvas canvas(8, 10, bits);
            canvas.Paint(kUntouched);
            Fill(canvas, c.rect, RGB(0, 0, 255));
            canvas.ExpectArea(c.filled, bits == 16 ? 0x001F : 0x0000FF, kUntouched);
        }
    }
}

TEST_F(BlitTest, BitBltCopiesOnlyWhatBothBitmapsHold)
{
    const struct {
        const char* name;
        RECT to;
        POINT from;
    } cases[] = {
        {.name = "inside", .to = {1, 2, 4, 5}, .from = {3, 1}},
        {.name = "whole", .to = {0, 0, 6, 6}, .from = {0, 0}},
        {.name = "negative destination", .to = {-2, -3, 3, 2}, .from = {0, 0}},
        {.name = "beyond the destination", .to = {4, 4, 9, 9}, .from = {1, 1}},
        {.name = "negative source", .to = {1, 1, 5, 5}, .from = {-2, -1}},
        {.name = "beyond the source", .to = {0, 0, 4, 4}, .from = {6, 7}},
        {.name = "source wholly outside", .to = {0, 0, 3, 3}, .from = {20, 20}},
        {.name = "destination wholly outside", .to = {-5, 0, -1, 3}, .from = {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas source(8, 9, 16);
        Canvas target(6, 6, 16);
        PaintPattern(source);
        target.Paint(kUntouched);
        SetLastError(0xdeadbeef);
        EXPECT_TRUE(BitBlt(target.dc(), c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top,
                           source.dc(), c.from.x, c.from.y, SRCCOPY));
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                const int sourceX = x - c.to.left + c.from.x;
                const int sourceY = y - c.to.top + c.from.y;
                const bool copied = x >= c.to.left && x < c.to.right && y >= c.to.top && y < c.to.bottom &&
                                    sourceX >= 0 && sourceX < source.width() && sourceY >= 0 &&
                                    sourceY < source.height();
                ASSERT_EQ(target.At(x, y), copied ? Pattern(sourceX, sourceY) : kUntouched)
                    << "at " << x << ", " << y;
            }
        }
    }
}

TEST_F(BlitTest, BitBltWithinOneBitmapMovesOverlappingPixelsIntact)
{
    const struct {
        const char* name;
        POINT by;
    } cases[] = {
        {.name = "down", .by = {0, 1}},
        {.name = "up", .by = {0, -1}},
        {.name = "right", .by = {1, 0}},
        {.name = "left", .by = {-1, 0}},
        {.name = "diagonally down", .by = {2, 3}},
    };
    for (const int bits : {16, 32}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << bits << " bits");
            Canvas canvas(8, 8, bits);
            PaintPattern(canvas);
            EXPECT_TRUE(BitBlt(canvas.dc(), 1 + c.by.x, 1 + c.by.y, 4, 4, canvas.dc(), 1, 1, SRCCOPY));
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    ASSERT_EQ(canvas.At(1 + c.by.x + x, 1 + c.by.y + y), Pattern(1 + x, 1 + y))
                        << "at " << x << ", " << y;
        }
    }
}

TEST_F(BlitTest, StretchBltTakesTheNearestPixel)
{
    Canvas small(2, 2, 16);
    PaintPattern(small);
    Canvas large(4, 4, 32);
    large.Paint(0xFFFFFFFF);
    // Each source pixel becomes a 2 x 2 block, converted to 32 bits.
    EXPECT_TRUE(StretchBlt(large.dc(), 0, 0, 4, 4, small.dc(), 0, 0, 2, 2, SRCCOPY));
    Canvas back(2, 2, 16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(large.At(x, y), large.At(x / 2 * 2, y / 2 * 2)) << "at " << x << ", " << y;
    EXPECT_NE(large.At(0, 0), large.At(2, 0));

    // Shrinking takes the pixel under the centre of each destination pixel.
    Canvas source(4, 4, 16);
    PaintPattern(source);
    EXPECT_TRUE(StretchBlt(back.dc(), 0, 0, 2, 2, source.dc(), 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(back.At(0, 0), Pattern(1, 1));
    EXPECT_EQ(back.At(1, 0), Pattern(3, 1));
    EXPECT_EQ(back.At(0, 1), Pattern(1, 3));
    EXPECT_EQ(back.At(1, 1), Pattern(3, 3));

    // Stretching onto a partly visible rectangle keeps the same scale.
    Canvas clipped(4, 4, 16);
    clipped.Paint(kUntouched);
    EXPECT_TRUE(StretchBlt(clipped.dc(), -2, -2, 4, 4, small.dc(), 0, 0, 2, 2, SRCCOPY));
    clipped.ExpectArea({0, 0, 2, 2}, Pattern(1, 1), kUntouched);
}

TEST_F(BlitTest, OperationsWithoutSourceFill)
{
    Canvas canvas(4, 4, 16);
    const HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    const HGDIOBJ previous = SelectObject(canvas.dc(), brush);
    const struct {
        const char* name;
        DWORD rop;
        uint32_t pixel;
    } cases[] = {
        {.name = "brush", .rop = PATCOPY, .pixel = 0x07E0},
        {.name = "black", .rop = BLACKNESS, .pixel = 0x0000},
        {.name = "white", .rop = WHITENESS, .pixel = 0xFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.Paint(kUntouched);
        EXPECT_TRUE(BitBlt(canvas.dc(), 1, 1, 2, 2, 0, 0, 0, c.rop));
        canvas.ExpectArea({1, 1, 3, 3}, c.pixel, kUntouched);
    }
    SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
    canvas.Paint(kUntouched);
    EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 4, 4, 0, 0, 0, PATCOPY));
    canvas.ExpectArea({}, 0, kUntouched);
    SelectObject(canvas.dc(), previous);
    DeleteObject(brush);
}

TEST_F(BlitTest, WhatIsNotSimulatedFailsAndDrawsNothing)
{
    Canvas source(4, 4, 16);
    Canvas target(4, 4, 16);
    PaintPattern(source);
    target.Paint(kUntouched);
    const struct {
        const char* name;
        std::function<BOOL()> call;
        DWORD error;
    } cases[] = {
        {.name = "and",
         .call = [&] { return BitBlt(target.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 0x008800C6); },
         .error = ERROR_NOT_SUPPORTED},
        {.name = "mirrored",
         .call = [&] { return BitBlt(target.dc(), 4, 0, -4, 4, source.dc(), 0, 0, SRCCOPY); },
         .error = ERROR_NOT_SUPPORTED},
        {.name = "mirrored source",
         .call = [&] { return StretchBlt(target.dc(), 0, 0, 4, 4, source.dc(), 4, 0, -4, 4, SRCCOPY); },
         .error = ERROR_NOT_SUPPORTED},
        {.name = "no source",
         .call = [&] { return BitBlt(target.dc(), 0, 0, 4, 4, 0, 0, 0, SRCCOPY); },
         .error = ERROR_INVALID_HANDLE},
        {.name = "no target",
         .call = [&] { return BitBlt(StaleHandle(), 0, 0, 4, 4, source.dc(), 0, 0, SRCCOPY); },
         .error = ERROR_INVALID_HANDLE},
        {.name = "bitmap as target",
         .call = [&] { return BitBlt(source.bitmap(), 0, 0, 4, 4, source.dc(), 0, 0, SRCCOPY); },
         .error = ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), c.error);
        target.ExpectArea({}, 0, kUntouched);
    }

    SetLastError(0xdeadbeef);
    EXPECT_TRUE(BitBlt(target.dc(), 0, 0, 0, 4, source.dc(), 0, 0, SRCCOPY)) << "nothing to copy";
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    target.ExpectArea({}, 0, kUntouched);
}

TEST_F(BlitTest, FillRectChecksItsArguments)
{
    Canvas canvas(3, 3, 32);
    canvas.Paint(kUntouched);
    const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    const RECT all{0, 0, 3, 3};
    const struct {
        const char* name;
        HDC dc;
        const RECT* rect;
        HBRUSH brush;
        DWORD error;
    } cases[] = {
        {.name = "no rectangle",
         .dc = canvas.dc(),
         .rect = nullptr,
         .brush = brush,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "bad context",
         .dc = StaleHandle(),
         .rect = &all,
         .brush = brush,
         .error = ERROR_INVALID_HANDLE},
        {.name = "bad brush",
         .dc = canvas.dc(),
         .rect = &all,
         .brush = StaleHandle(),
         .error = ERROR_INVALID_HANDLE},
        {.name = "bitmap as brush",
         .dc = canvas.dc(),
         .rect = &all,
         .brush = canvas.bitmap(),
         .error = ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(FillRect(c.dc, c.rect, c.brush), 0);
        EXPECT_EQ(GetLastError(), c.error);
        canvas.ExpectArea({}, 0, kUntouched);
    }

    SetLastError(0xdeadbeef);
    EXPECT_NE(FillRect(canvas.dc(), &all, HBRUSH(GetStockObject(NULL_BRUSH))), 0);
    canvas.ExpectArea({}, 0, kUntouched);
    const HDC empty = CreateCompatibleDC(0);
    EXPECT_NE(FillRect(empty, &all, brush), 0) << "a context without a bitmap draws nothing";
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    DeleteDC(empty);
    DeleteObject(brush);
}
