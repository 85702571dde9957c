// Skin images and list pictures are decoded from packed files as screens
// open, and pictures with alpha are blended pixel by pixel on every paint;
// this measures both on the 480 x 800 back surface: a full-screen picture
// with alpha and an opaque one decoded from packed files, and the picture
// with alpha drawn over the whole surface.
#include "app/ScreenMetrics.h"
#include "image/Image.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "ui/BitmapImage.h"
#include "ui/Display.h"
#include "ui/ImageFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

constexpr uint32_t kWidth = 480;
constexpr uint32_t kHeight = 800;

// A gradient whose alpha runs across every value, as an overlay has.
Image Picture(bool alpha)
{
    Image image;
    image.SetData(kWidth, kHeight, nullptr, alpha);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            image.SetPixel(x, y, uint32_t(x & 0xFF) << 24 | (y & 0xFF) << 16 | ((x + y) & 0xFF) << 8 | 0x40);
    return image;
}

class BitmapFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-bitmaps";
        std::filesystem::create_directories(root_);
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
        UpdateScreenMetrics();
        display_ = std::make_unique<Display>();
        display_->Open();
        display_->CreatePrimarySurface(kWidth, kHeight);
        display_->SetClipRect(nullptr);
        ImageFile::Save(kAlphaPath, Picture(true));
        ImageFile::Save(kOpaquePath, Picture(false));
    }
    void TearDown(const benchmark::State&) override
    {
        display_.reset();
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

protected:
    static constexpr char16_t kAlphaPath[] = u"\\alpha.dat";
    static constexpr char16_t kOpaquePath[] = u"\\opaque.dat";

    std::unique_ptr<Display> display_;

private:
    std::filesystem::path root_;
};

} // namespace

BENCHMARK_F(BitmapFixture, LoadPackedImageWithAlpha)(benchmark::State& state)
{
    BitmapImage bitmap;
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageFile::Load(kAlphaPath, bitmap));
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

BENCHMARK_F(BitmapFixture, LoadPackedImageToSurface)(benchmark::State& state)
{
    BitmapImage bitmap;
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageFile::Load(kOpaquePath, bitmap));
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

BENCHMARK_F(BitmapFixture, DrawWithAlphaFullSurface)(benchmark::State& state)
{
    const BitmapImage bitmap(Picture(true));
    Surface& back = display_->backSurface();
    for (auto _ : state)
        bitmap.Draw(back, 0, 0);
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

BENCHMARK_F(BitmapFixture, DrawOpaqueSurfaceFullSurface)(benchmark::State& state)
{
    const BitmapImage bitmap(Picture(false));
    Surface& back = display_->backSurface();
    for (auto _ : state)
        bitmap.Draw(back, 0, 0);
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
