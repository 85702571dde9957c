// A DirectDraw object per test, surfaces made as the program makes them, and
// checks of their pixels read through Lock.
#pragma once

#include "support/DeviceTest.h"

#include "platform/ddraw/ddraw.h"

#include <gtest/gtest.h>

#include <memory>
#include <source_location>
#include <vector>

struct Releaser {
    template <typename Object> void operator()(Object* object) const { object->Release(); }
};
using SurfacePtr = std::unique_ptr<IDirectDrawSurface, Releaser>;
using ClipperPtr = std::unique_ptr<IDirectDrawClipper, Releaser>;

class DirectDrawTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_EQ(DirectDrawCreate(nullptr, &draw_, nullptr), DD_OK);
        ASSERT_EQ(draw_->SetCooperativeLevel(0, DDSCL_NORMAL), DD_OK);
    }
    void TearDown() override
    {
        if (draw_)
            draw_->Release();
        DeviceTest::TearDown();
    }

    static DDSURFACEDESC Description(DWORD flags, DWORD caps, DWORD width = 0, DWORD height = 0)
    {
        DDSURFACEDESC description{};
        description.dwSize = kDdSurfaceDescSize;
        description.dwFlags = flags;
        description.dwWidth = width;
        description.dwHeight = height;
        description.ddsCaps.dwCaps = caps;
        return description;
    }

    // Flags 7 (caps, height, width) and capabilities 128, as the program asks.
    SurfacePtr Offscreen(int width, int height)
    {
        DDSURFACEDESC description = Description(DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, DDSCAPS_SYSTEMMEMORY,
                                                DWORD(width), DWORD(height));
        IDirectDrawSurface* surface = nullptr;
        EXPECT_EQ(draw_->CreateSurface(&description, &surface, nullptr), DD_OK);
        return SurfacePtr(surface);
    }
    SurfacePtr Primary()
    {
        DDSURFACEDESC description = Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
        IDirectDrawSurface* surface = nullptr;
        EXPECT_EQ(draw_->CreateSurface(&description, &surface, nullptr), DD_OK);
        return SurfacePtr(surface);
    }
    ClipperPtr Clipper()
    {
        IDirectDrawClipper* clipper = nullptr;
        EXPECT_EQ(draw_->CreateClipper(0, &clipper, nullptr), DD_OK);
        return ClipperPtr(clipper);
    }

    static HRESULT FillColour(IDirectDrawSurface* surface, RECT* rect, uint16_t pixel)
    {
        DDBLTFX effects{};
        effects.dwSize = kDdBltFxSize;
        effects.dwFillColor = pixel;
        return surface->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAITNOTBUSY, &effects);
    }

    // Calls visit(x, y, pixel) for every pixel, through a lock of the whole
    // surface.
    template <typename Visit> static void EachPixel(IDirectDrawSurface* surface, Visit visit)
    {
        DDSURFACEDESC description{};
        description.dwSize = kDdSurfaceDescSize;
        ASSERT_EQ(surface->Lock(nullptr, &description, DDLOCK_WAITNOTBUSY, 0), DD_OK);
        auto* rows = static_cast<uint8_t*>(description.lpSurface);
        for (DWORD y = 0; y < description.dwHeight; ++y)
            for (DWORD x = 0; x < description.dwWidth; ++x)
                visit(int(x), int(y), reinterpret_cast<uint16_t*>(rows + y * description.lPitch)[x]);
        ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
    }
    static void Paint(IDirectDrawSurface* surface, uint16_t pixel)
    {
        EachPixel(surface, [pixel](int, int, uint16_t& each) { each = pixel; });
    }
    static uint16_t At(IDirectDrawSurface* surface, int x, int y)
    {
        uint16_t found = 0;
        EachPixel(surface, [&](int eachX, int eachY, uint16_t pixel) {
            if (eachX == x && eachY == y)
                found = pixel;
        });
        return found;
    }
    // Every pixel inside one of areas is inside, every other one outside.
    static void ExpectAreas(IDirectDrawSurface* surface, const std::vector<RECT>& areas, uint16_t inside,
                            uint16_t outside, std::source_location where = std::source_location::current())
    {
        const testing::ScopedTrace trace(where.file_name(), int(where.line()), "surface areas");
        int wrong = 0;
        EachPixel(surface, [&](int x, int y, uint16_t pixel) {
            bool in = false;
            for (const RECT& area : areas)
                in = in || (x >= area.left && x < area.right && y >= area.top && y < area.bottom);
            if (pixel != (in ? inside : outside) && wrong++ < 3)
                ADD_FAILURE() << "at " << x << ", " << y << ": " << pixel;
        });
        EXPECT_EQ(wrong, 0);
    }

    IDirectDraw* draw_ = nullptr;
};
