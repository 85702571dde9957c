#include "DirectDrawTest.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceScreen.h"
#include "platform/device/DeviceSettings.h"
#include "platform/gdi/gdi.h"

#include <cstring>

namespace {

class SurfaceTest : public DirectDrawTest {};

IDirectDrawSurface* const kSentinelSurface = reinterpret_cast<IDirectDrawSurface*>(uintptr_t(0xdeadbeef));

bool Untouched(const DDSURFACEDESC& description)
{
    DDSURFACEDESC sentinel;
    std::memset(&sentinel, 0xFF, sizeof sentinel);
    sentinel.dwSize = kDdSurfaceDescSize;
    return std::memcmp(&description, &sentinel, sizeof sentinel) == 0;
}

} // namespace

TEST_F(SurfaceTest, SurfacesDescribeThemselvesAsSixteenBitRgb)
{
    const struct {
        const char* name;
        DDSURFACEDESC asked;
        DWORD width;
        DWORD height;
        DWORD caps;
    } cases[] = {
        {.name = "off-screen", .asked = Description(7, 128, 33, 20), .width = 33, .height = 20, .caps = 128},
        {.name = "primary", .asked = Description(1, 64), .width = 480, .height = 800, .caps = 64},
        {.name = "off-screen without capabilities",
         .asked = Description(DDSD_HEIGHT | DDSD_WIDTH, 0, 2, 3),
         .width = 2,
         .height = 3,
         .caps = 128},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        IDirectDrawSurface* made = kSentinelSurface;
        ASSERT_EQ(draw_->CreateSurface(&c.asked, &made, nullptr), DD_OK);
        const SurfacePtr surface(made);
        DDSURFACEDESC description;
        std::memset(&description, 0xFF, sizeof description);
        description.dwSize = kDdSurfaceDescSize;
        ASSERT_EQ(surface->GetSurfaceDesc(&description), DD_OK);
        EXPECT_EQ(description.dwSize, kDdSurfaceDescSize);
        EXPECT_EQ(description.dwFlags, DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT);
        EXPECT_EQ(description.dwWidth, c.width);
        EXPECT_EQ(description.dwHeight, c.height);
        EXPECT_EQ(description.lPitch, LONG(c.width * 2));
        EXPECT_EQ(description.lXPitch, 2);
        EXPECT_EQ(description.lpSurface, nullptr);
        EXPECT_EQ(description.ddsCaps.dwCaps, c.caps);
        EXPECT_EQ(description.dwSurfaceSize, c.width * c.height * 2);
        const DDPIXELFORMAT& format = description.ddpfPixelFormat;
        EXPECT_EQ(format.dwSize, 32u);
        EXPECT_EQ(format.dwFlags, DDPF_RGB);
        EXPECT_EQ(format.dwRGBBitCount, 16u);
        EXPECT_EQ(format.dwRBitMask, 0xF800u);
        EXPECT_EQ(format.dwGBitMask, 0x07E0u);
        EXPECT_EQ(format.dwBBitMask, 0x001Fu);
        EXPECT_EQ(format.dwRGBAlphaBitMask, 0u);
        EXPECT_EQ(description.ddckCKSrcBlt.dwColorSpaceLowValue, 0u);
    }
}

TEST_F(SurfaceTest, DescriptionsThatMakeNoSurface)
{
    DDSURFACEDESC hostSize = Description(7, 128, 4, 4);
    hostSize.dwSize = sizeof(DDSURFACEDESC);
    DDSURFACEDESC otherFormat = Description(7 | DDSD_PIXELFORMAT, 128, 4, 4);
    otherFormat.ddpfPixelFormat = {.dwSize = 32,
                                   .dwFlags = DDPF_RGB,
                                   .dwFourCC = 0,
                                   .dwRGBBitCount = 32,
                                   .dwRBitMask = 0xFF0000,
                                   .dwGBitMask = 0xFF00,
                                   .dwBBitMask = 0xFF,
                                   .dwRGBAlphaBitMask = 0};
    DDSURFACEDESC sameFormat = Description(7 | DDSD_PIXELFORMAT, 128, 4, 4);
    sameFormat.ddpfPixelFormat = {.dwSize = 32,
                                  .dwFlags = DDPF_RGB,
                                  .dwFourCC = 0,
                                  .dwRGBBitCount = 16,
                                  .dwRBitMask = 0xF800,
                                  .dwGBitMask = 0x07E0,
                                  .dwBBitMask = 0x001F,
                                  .dwRGBAlphaBitMask = 0};
    const struct {
        const char* name;
        DDSURFACEDESC asked;
        HRESULT result;
    } cases[] = {
        {.name = "host size", .asked = hostSize, .result = DDERR_INVALIDPARAMS},
        {.name = "primary with a size", .asked = Description(7, 64, 4, 4), .result = DDERR_INVALIDPARAMS},
        {.name = "no height", .asked = Description(5, 128, 4, 4), .result = DDERR_INVALIDPARAMS},
        {.name = "no width", .asked = Description(3, 128, 4, 4), .result = DDERR_INVALIDPARAMS},
        {.name = "width 0", .asked = Description(7, 128, 0, 4), .result = DDERR_INVALIDPARAMS},
        {.name = "32 bits", .asked = otherFormat, .result = DDERR_INVALIDPIXELFORMAT},
        {.name = "huge", .asked = Description(7, 128, 100000, 100000), .result = DDERR_OUTOFMEMORY},
        {.name = "5-6-5 asked for", .asked = sameFormat, .result = DD_OK},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        IDirectDrawSurface* made = kSentinelSurface;
        EXPECT_EQ(draw_->CreateSurface(&c.asked, &made, nullptr), c.result);
        const SurfacePtr surface(c.result == DD_OK ? made : nullptr);
        if (c.result != DD_OK) {
            EXPECT_EQ(made, nullptr);
        }
    }

    DDSURFACEDESC fine = Description(7, 128, 4, 4);
    IDirectDrawSurface* made = kSentinelSurface;
    EXPECT_EQ(draw_->CreateSurface(nullptr, &made, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(draw_->CreateSurface(&fine, nullptr, nullptr), DDERR_INVALIDPARAMS);
    int outer = 0;
    EXPECT_EQ(draw_->CreateSurface(&fine, &made, &outer), DDERR_INVALIDPARAMS);
}

TEST_F(SurfaceTest, LockGivesThePixelsAndTheirPitch)
{
    const SurfacePtr surface = Offscreen(5, 4);
    DDSURFACEDESC description;
    std::memset(&description, 0xFF, sizeof description);
    description.dwSize = kDdSurfaceDescSize;
    RECT rect{2, 1, 4, 3};
    ASSERT_EQ(surface->Lock(&rect, &description, DDLOCK_WAITNOTBUSY, 0), DD_OK);
    EXPECT_EQ(description.dwFlags & DDSD_LPSURFACE, DDSD_LPSURFACE);
    EXPECT_EQ(description.lPitch, 10);
    EXPECT_EQ(description.dwWidth, 5u) << "the surface's size, not the rectangle's";
    auto* corner = static_cast<uint16_t*>(description.lpSurface);
    corner[0] = 0xAAAA;
    corner[1] = 0xBBBB;
    corner[5] = 0xCCCC;
    ASSERT_EQ(surface->Unlock(&rect), DD_OK);

    EXPECT_EQ(At(surface.get(), 2, 1), 0xAAAA);
    EXPECT_EQ(At(surface.get(), 3, 1), 0xBBBB);
    EXPECT_EQ(At(surface.get(), 2, 2), 0xCCCC) << "one pitch further";
    EXPECT_EQ(At(surface.get(), 0, 0), 0x0000) << "a new surface is black";
}

TEST_F(SurfaceTest, LockRefusesWhatItCannotGive)
{
    const SurfacePtr surface = Offscreen(5, 4);
    const struct {
        const char* name;
        RECT rect;
        DWORD size;
        HANDLE event;
        HRESULT result;
    } cases[] = {
        {.name = "beyond the surface",
         .rect = {3, 0, 6, 2},
         .size = kDdSurfaceDescSize,
         .event = 0,
         .result = DDERR_INVALIDRECT},
        {.name = "negative",
         .rect = {-1, 0, 2, 2},
         .size = kDdSurfaceDescSize,
         .event = 0,
         .result = DDERR_INVALIDRECT},
        {.name = "empty",
         .rect = {2, 2, 2, 3},
         .size = kDdSurfaceDescSize,
         .event = 0,
         .result = DDERR_INVALIDRECT},
        {.name = "host size",
         .rect = {0, 0, 1, 1},
         .size = sizeof(DDSURFACEDESC),
         .event = 0,
         .result = DDERR_INVALIDPARAMS},
        {.name = "an event",
         .rect = {0, 0, 1, 1},
         .size = kDdSurfaceDescSize,
         .event = 0x104,
         .result = DDERR_INVALIDPARAMS},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        DDSURFACEDESC description;
        std::memset(&description, 0xFF, sizeof description);
        description.dwSize = c.size;
        EXPECT_EQ(surface->Lock(&c.rect, &description, 0, c.event), c.result);
        description.dwSize = kDdSurfaceDescSize;
        EXPECT_TRUE(Untouched(description));
    }
    EXPECT_EQ(surface->Lock(nullptr, nullptr, 0, 0), DDERR_INVALIDPARAMS);
    EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);

    DDSURFACEDESC description{};
    description.dwSize = kDdSurfaceDescSize;
    ASSERT_EQ(surface->Lock(nullptr, &description, 0, 0), DD_OK);
    DDSURFACEDESC again;
    std::memset(&again, 0xFF, sizeof again);
    again.dwSize = kDdSurfaceDescSize;
    EXPECT_EQ(surface->Lock(nullptr, &again, 0, 0), DDERR_SURFACEBUSY);
    EXPECT_TRUE(Untouched(again));
    HDC dc = 0;
    EXPECT_EQ(surface->GetDC(&dc), DDERR_SURFACEBUSY);
    EXPECT_EQ(FillColour(surface.get(), nullptr, 0xFFFF), DDERR_SURFACEBUSY);
    EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
    EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);
}

TEST_F(SurfaceTest, SurfaceContextDrawsIntoTheSurface)
{
    const SurfacePtr surface = Offscreen(6, 5);
    HDC dc = 0;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(dc & 1, 0u);
    const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    const RECT rect{-2, 1, 3, 9};
    EXPECT_NE(FillRect(dc, &rect, brush), 0);
    DeleteObject(brush);

    HDC second = 0x104;
    EXPECT_EQ(surface->GetDC(&second), DDERR_DCALREADYCREATED);
    EXPECT_EQ(second, 0x104u);
    DDSURFACEDESC description{};
    description.dwSize = kDdSurfaceDescSize;
    EXPECT_EQ(surface->Lock(nullptr, &description, 0, 0), DDERR_SURFACEBUSY);
    const SurfacePtr other = Offscreen(6, 5);
    EXPECT_EQ(other->Blt(nullptr, surface.get(), nullptr, DDBLT_WAITNOTBUSY, nullptr), DDERR_SURFACEBUSY)
        << "a busy source too";
    SetLastError(0xdeadbeef);
    EXPECT_EQ(ReleaseDC(0, dc), 0) << "the surface releases it";
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(surface->ReleaseDC(dc + 4), DDERR_INVALIDPARAMS);

    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(surface->ReleaseDC(dc), DDERR_NODC);
    EXPECT_EQ(GetBkMode(dc), 0) << "the context is gone";
    ExpectAreas(surface.get(), {{0, 1, 3, 5}}, 0xF800, 0x0000);

    // GDI copies a surface's pixels into a 32-bit DIB section, widened.
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{.biSize = kBitmapInfoHeaderSize,
                                      .biWidth = 2,
                                      .biHeight = -1,
                                      .biPlanes = 1,
                                      .biBitCount = 32,
                                      .biCompression = BI_RGB,
                                      .biSizeImage = 0,
                                      .biXPelsPerMeter = 0,
                                      .biYPelsPerMeter = 0,
                                      .biClrUsed = 0,
                                      .biClrImportant = 0};
    void* bits = nullptr;
    const HBITMAP dib = CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0);
    const HDC memory = CreateCompatibleDC(0);
    const HGDIOBJ placeholder = SelectObject(memory, dib);
    EXPECT_TRUE(BitBlt(memory, 0, 0, 2, 1, dc, 2, 1, SRCCOPY));
    EXPECT_EQ(static_cast<uint32_t*>(bits)[0], 0x00F80000u);
    EXPECT_EQ(static_cast<uint32_t*>(bits)[1], 0x00000000u);
    SelectObject(memory, placeholder);
    DeleteDC(memory);
    DeleteObject(dib);
    EXPECT_EQ(surface->ReleaseDC(dc), DD_OK);
}

TEST_F(SurfaceTest, PrimarySurfaceIsTheDeviceScreen)
{
    const SurfacePtr primary = Primary();
    const uint32_t before = device().screen().Capture().frame;
    DDSURFACEDESC description{};
    description.dwSize = kDdSurfaceDescSize;
    RECT corner{479, 799, 480, 800};
    ASSERT_EQ(primary->Lock(&corner, &description, DDLOCK_WAITNOTBUSY, 0), DD_OK);
    EXPECT_EQ(description.lPitch, 960);
    *static_cast<uint16_t*>(description.lpSurface) = 0x07E0;
    EXPECT_EQ(device().screen().Capture().frame, before) << "no frame while locked";
    ASSERT_EQ(primary->Unlock(&corner), DD_OK);
    platform::ScreenImage image = device().screen().Capture();
    EXPECT_EQ(image.At(479, 799), 0x07E0);
    EXPECT_EQ(image.frame, before + 1);

    const SurfacePtr back = Offscreen(480, 800);
    Paint(back.get(), 0x001F);
    RECT part{10, 20, 30, 40};
    ASSERT_EQ(primary->Blt(&part, back.get(), &part, DDBLT_WAITNOTBUSY, nullptr), DD_OK);
    image = device().screen().Capture();
    EXPECT_EQ(image.At(10, 20), 0x001F);
    EXPECT_EQ(image.At(29, 39), 0x001F);
    EXPECT_EQ(image.At(30, 39), 0x0000);
    EXPECT_EQ(image.frame, before + 2);

    device().settings().Rotate();
    description.dwSize = kDdSurfaceDescSize;
    ASSERT_EQ(primary->GetSurfaceDesc(&description), DD_OK);
    EXPECT_EQ(description.dwWidth, 800u) << "the primary surface follows a turn of the screen";
    EXPECT_EQ(description.dwHeight, 480u);
}

TEST_F(SurfaceTest, ObjectsAreReleasedInAnyOrder)
{
    IDirectDrawSurface* surface = Offscreen(4, 4).release();
    IDirectDrawClipper* clipper = Clipper().release();
    EXPECT_EQ(surface->AddRef(), 2u);
    EXPECT_EQ(surface->Release(), 1u);

    ASSERT_EQ(surface->SetClipper(clipper), DD_OK);
    IDirectDrawClipper* attached = nullptr;
    ASSERT_EQ(surface->GetClipper(&attached), DD_OK);
    EXPECT_EQ(attached, clipper);
    EXPECT_EQ(attached->Release(), 2u) << "the creator's reference and the surface's";

    struct {
        RGNDATAHEADER rdh;
        RECT rect;
    } list{{kRgnDataHeaderSize, RDH_RECTANGLES, 1, sizeof(RECT), {1, 1, 2, 2}}, {1, 1, 2, 2}};
    ASSERT_EQ(clipper->SetClipList(reinterpret_cast<LPRGNDATA>(&list), 0), DD_OK);

    // The DirectDraw object and the clipper go first; the surface keeps
    // what it needs.
    EXPECT_EQ(draw_->Release(), 0u);
    draw_ = nullptr;
    EXPECT_EQ(clipper->Release(), 1u);
    EXPECT_EQ(FillColour(surface, nullptr, 0xFFFF), DD_OK);
    ExpectAreas(surface, {{1, 1, 2, 2}}, 0xFFFF, 0x0000);

    HDC dc = 0;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    EXPECT_EQ(surface->Release(), 0u);
    EXPECT_EQ(GetBkMode(dc), 0) << "the surface's context went with it";
}

TEST_F(SurfaceTest, ClipperComesOffAgain)
{
    const SurfacePtr surface = Offscreen(2, 2);
    IDirectDrawClipper* none = reinterpret_cast<IDirectDrawClipper*>(uintptr_t(0xdeadbeef));
    EXPECT_EQ(surface->GetClipper(&none), DDERR_NOCLIPPERATTACHED);
    EXPECT_EQ(none, nullptr);
    const ClipperPtr clipper = Clipper();
    ASSERT_EQ(surface->SetClipper(clipper.get()), DD_OK);
    ASSERT_EQ(surface->SetClipper(nullptr), DD_OK);
    EXPECT_EQ(surface->GetClipper(&none), DDERR_NOCLIPPERATTACHED);
    EXPECT_EQ(clipper->AddRef(), 2u) << "the surface gave its reference back";
    clipper->Release();
    EXPECT_EQ(FillColour(surface.get(), nullptr, 0x1234), DD_OK) << "no clipper: the whole surface";
    ExpectAreas(surface.get(), {{0, 0, 2, 2}}, 0x1234, 0);
}

TEST_F(SurfaceTest, DirectDrawIsCreatedForTheDisplayOnly)
{
    IDirectDraw* other = reinterpret_cast<IDirectDraw*>(uintptr_t(0xdeadbeef));
    const int guid = 1;
    EXPECT_EQ(DirectDrawCreate(&guid, &other, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(DirectDrawCreate(nullptr, nullptr, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(draw_->SetCooperativeLevel(0, 1), DDERR_UNSUPPORTED) << "full screen";

    IDirectDrawClipper* clipper = reinterpret_cast<IDirectDrawClipper*>(uintptr_t(0xdeadbeef));
    EXPECT_EQ(draw_->CreateClipper(1, &clipper, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(clipper, nullptr);
}
