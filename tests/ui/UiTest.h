// A display per test, opened with DirectDraw as start-up opens it or left
// without it (the GDI form), surfaces to draw on and checks of their pixels.
#pragma once

#include "support/DeviceTest.h"

#include "app/ScreenMetrics.h"
#include "image/Image.h"
#include "ui/Display.h"
#include "ui/Surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

class UiTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        UpdateScreenMetrics();
        display_ = std::make_unique<Display>();
    }
    void TearDown() override
    {
        display_.reset();
        DeviceTest::TearDown();
    }

    Display& display() { return *display_; }

    // An off-screen surface filled with one pixel.
    std::unique_ptr<Surface> MakeSurface(int width, int height, uint16_t fill = 0)
    {
        auto surface = std::make_unique<Surface>();
        EXPECT_TRUE(surface->Create(uint32_t(width), uint32_t(height)));
        Paint(*surface, fill);
        return surface;
    }

    static void Paint(Surface& surface, uint16_t pixel)
    {
        const Surface::Pixels pixels = surface.Lock();
        ASSERT_TRUE(pixels);
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                pixels.Row(y)[x] = pixel;
    }
    static uint16_t At(const Surface& surface, int x, int y)
    {
        const Surface::Pixels pixels = surface.Lock();
        return pixels ? pixels.Row(y)[x] : uint16_t(0xDEAD);
    }
    static std::vector<uint16_t> Line(const Surface& surface, int y)
    {
        const Surface::Pixels pixels = surface.Lock();
        if (!pixels)
            return {};
        return std::vector<uint16_t>(pixels.Row(y), pixels.Row(y) + pixels.width());
    }

    // Every pixel the same 32-bit value.
    static Image Solid(uint32_t width, uint32_t height, uint32_t pixel, bool alpha)
    {
        Image image;
        image.SetData(width, height, nullptr, alpha);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                image.SetPixel(x, y, pixel);
        return image;
    }
    // Column x holds pixels[x] in every row.
    static Image Columns(const std::vector<uint32_t>& pixels, uint32_t height, bool alpha)
    {
        Image image;
        image.SetData(uint32_t(pixels.size()), height, nullptr, alpha);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < pixels.size(); ++x)
                image.SetPixel(x, y, pixels[x]);
        return image;
    }

    std::unique_ptr<Display> display_;
};

// With the DirectDraw object and its clippers, as start-up makes them.
class DirectDrawUiTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(display().Open());
    }
};
