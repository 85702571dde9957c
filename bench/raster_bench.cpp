// Every frame copies the back surface to the screen and clears parts of it
// with a colour, so a full-screen Blt and fill must stay a few row copies.
#include "platform/ddraw/ddraw.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "platform/gdi/gdi.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Times whole-surface copies and fills in memory and to the screen. SetUp makes one DirectDraw
// object and from it two system-memory surfaces of equal size and the primary surface; each Blt
// benchmark repeats a single call on them and reports throughput at two bytes a pixel. The last
// benchmark goes through GDI instead, copying the screen into a bitmap of its own, and reports
// only time.
constexpr DWORD kWidth = 480;
constexpr DWORD kHeight = 800;

class RasterFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-raster";
        std::filesystem::create_directories(root_);
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
        DirectDrawCreate(nullptr, &draw_, nullptr);
        back_ = Surface(DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, DDSCAPS_SYSTEMMEMORY);
        other_ = Surface(DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, DDSCAPS_SYSTEMMEMORY);
        // Only DDSD_CAPS is set, so the width and height that Surface() fills in are not marked as
        // valid, and the primary surface takes its size from the screen.
        primary_ = Surface(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
    }
    void TearDown(const benchmark::State&) override
    {
        for (IDirectDrawSurface* surface : {back_, other_, primary_})
            surface->Release();
        draw_->Release();
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

protected:
    // Needs draw_ to be set, and the caller must release the result. The flags tell CreateSurface
    // which of the filled-in fields to read, which lets one helper serve both kinds of surface.
    IDirectDrawSurface* Surface(DWORD flags, DWORD caps)
    {
        DDSURFACEDESC description{};
        description.dwSize = kDdSurfaceDescSize;
        description.dwFlags = flags;
        description.dwWidth = kWidth;
        description.dwHeight = kHeight;
        description.ddsCaps.dwCaps = caps;
        IDirectDrawSurface* surface = nullptr;
        draw_->CreateSurface(&description, &surface, nullptr);
        return surface;
    }

    IDirectDraw* draw_ = nullptr;
    IDirectDrawSurface* back_ = nullptr;
    IDirectDrawSurface* other_ = nullptr;
    IDirectDrawSurface* primary_ = nullptr;

private:
    std::filesystem::path root_;
};

} // namespace

BENCHMARK_F(RasterFixture, BltFullSurface)(benchmark::State& state)
{
    // Null rectangles take both surfaces whole, and their equal sizes mean that nothing is scaled.
    for (auto _ : state)
        benchmark::DoNotOptimize(other_->Blt(nullptr, back_, nullptr, DDBLT_WAITNOTBUSY, nullptr));
    // One pass counts 480 * 800 * 2 = 768000 bytes. The product is 64 bits wide from its first
    // factor, as 32 bits would overflow after 5592 passes.
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 2);
}

BENCHMARK_F(RasterFixture, BltFullSurfaceToScreen)(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(primary_->Blt(nullptr, back_, nullptr, DDBLT_WAITNOTBUSY, nullptr));
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 2);
}

BENCHMARK_F(RasterFixture, ColourFillFullSurface)(benchmark::State& state)
{
    // A fill has no source surface; its colour reaches Blt through this structure.
    DDBLTFX effects{};
    effects.dwSize = kDdBltFxSize;
    effects.dwFillColor = 0x1234;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            back_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAITNOTBUSY, &effects));
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 2);
}

BENCHMARK_F(RasterFixture, BitBltScreenToDibSection)(benchmark::State& state)
{
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, with its top row first in memory. At 32 bits
    // a pixel a row takes 1920 bytes.
    info.bmiHeader = BITMAPINFOHEADER{.biSize = kBitmapInfoHeaderSize,
                                      .biWidth = LONG(kWidth),
                                      .biHeight = -LONG(kHeight),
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
    // Kept so that it can be selected back at the end: a bitmap must not be deleted while a device
    // context holds it.
    const HGDIOBJ placeholder = SelectObject(memory, dib);
    const HDC screen = GetDC(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(BitBlt(memory, 0, 0, int(kWidth), int(kHeight), screen, 0, 0, SRCCOPY));
    ReleaseDC(0, screen);
    SelectObject(memory, placeholder);
    DeleteDC(memory);
    DeleteObject(dib);
}
