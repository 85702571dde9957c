// A memory context with a top-down DIB section of its own, whose pixels a
// test writes and reads directly, and checks over whole rectangles.
#pragma once

#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <source_location>

// A handle that named a GDI object once: handles are never reused, so it
// names nothing now, whatever else the process made.
inline HGDIOBJ StaleHandle()
{
    const HBRUSH brush = CreateSolidBrush(0);
    DeleteObject(brush);
    return brush;
}

class Canvas {
public:
    // 16 bits: 5-6-5 bit fields; 32 bits: BI_RGB.
    Canvas(int width, int height, int bitsPerPixel) : width_(width), height_(height), bits_(bitsPerPixel)
    {
        struct {
            BITMAPINFOHEADER header;
            DWORD masks[3];
        } info{};
        info.header = BITMAPINFOHEADER{.biSize = kBitmapInfoHeaderSize,
                                       .biWidth = width,
                                       .biHeight = -height,
                                       .biPlanes = 1,
                                       .biBitCount = WORD(bitsPerPixel),
                                       .biCompression = bitsPerPixel == 16 ? BI_BITFIELDS : BI_RGB,
                                       .biSizeImage = 0,
                                       .biXPelsPerMeter = 0,
                                       .biYPelsPerMeter = 0,
                                       .biClrUsed = 0,
                                       .biClrImportant = 0};
        info.masks[0] = 0xF800;
        info.masks[1] = 0x07E0;
        info.masks[2] = 0x001F;
        dc_ = CreateCompatibleDC(0);
        bitmap_ =
            CreateDIBSection(dc_, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &pixels_, 0, 0);
        EXPECT_NE(bitmap_, 0u);
        EXPECT_NE(pixels_, nullptr);
        placeholder_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas()
    {
        SelectObject(dc_, placeholder_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }

    uint32_t At(int x, int y) const
    {
        uint32_t pixel = 0;
        std::memcpy(&pixel, Address(x, y), size_t(bits_ / 8));
        return pixel;
    }
    void Set(int x, int y, uint32_t pixel) { std::memcpy(Address(x, y), &pixel, size_t(bits_ / 8)); }
    void Paint(uint32_t pixel)
    {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                Set(x, y, pixel);
    }

    // Every pixel inside area is inside, every other one outside.
    void ExpectArea(const RECT& area, uint32_t inside, uint32_t outside,
                    std::source_location where = std::source_location::current()) const
    {
        const testing::ScopedTrace trace(where.file_name(), int(where.line()), "canvas area");
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const bool in = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
                ASSERT_EQ(At(x, y), in ? inside : outside) << "at " << x << ", " << y;
            }
        }
    }

private:
    uint8_t* Address(int x, int y) const
    {
        // A DIB section's rows start at whole 32-bit words.
        const size_t stride = (size_t(width_) * size_t(bits_ / 8) + 3) / 4 * 4;
        return static_cast<uint8_t*>(pixels_) + size_t(y) * stride + size_t(x) * size_t(bits_ / 8);
    }

    int width_;
    int height_;
    int bits_;
    HDC dc_ = 0;
    HBITMAP bitmap_ = 0;
    HGDIOBJ placeholder_ = 0;
    void* pixels_ = nullptr;
};
