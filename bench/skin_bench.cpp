// A skin load reads the header, the tables and the 577 image headers at
// start-up and on every skin change, and screens decode skin images as they
// open; this measures a load of a full 480 x 800 skin, the decoding of one
// full-width image, opaque (a surface) and with alpha (a pixel copy), and the
// decoding of every image of the shipped default skin from a fresh load.
#include "SkinWriter.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "image/Image.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "ui/AppSkin.h"
#include "ui/Display.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

constexpr uint32_t kWidth = 480;
constexpr uint32_t kHeight = 800;
constexpr uint32_t kOpaqueImage = 1;
constexpr uint32_t kAlphaImage = 2;
constexpr uint32_t kImageHeight = 120;

Image Picture(uint32_t width, uint32_t height, bool alpha, uint32_t seed)
{
    Image image;
    image.SetData(width, height, nullptr, alpha);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.SetPixel(x, y,
                           uint32_t((x + seed) & 0xFF) << 24 | (y & 0xFF) << 16 | (seed & 0xFF) << 8 | x);
    return image;
}

// Every slot filled, most with icon-sized images, two with full-width ones.
SkinContent FullSkin()
{
    SkinContent skin{.version = 1300, .width = kWidth, .height = kHeight, .imageCount = kSkinImageCount};
    skin.colors.assign(kSkinColorCount, {10, 20, 30, 255});
    skin.colorSets.assign(kSkinColorSetCount, {});
    for (uint32_t number = 0; number < kSkinImageCount; ++number)
        skin.images.emplace(number, Picture(32, 32, number % 3 == 0, number));
    skin.images[kOpaqueImage] = Picture(kWidth, kImageHeight, false, 1);
    skin.images[kAlphaImage] = Picture(kWidth, kImageHeight, true, 2);
    return skin;
}

class SkinFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-skin";
        std::filesystem::create_directories(root_ / "skins");
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
        UpdateScreenMetrics();
        display_ = std::make_unique<Display>();
        display_->Open();
        SkinWriter::Write(u"\\skins\\Full.qlt", FullSkin());
        skin_ = std::make_unique<AppSkin>();
    }
    void TearDown(const benchmark::State&) override
    {
        skin_.reset();
        display_.reset();
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

protected:
    bool Load() { return skin_->Load(u"\\skins", u"qlt", u"Full"); }

    std::unique_ptr<AppSkin> skin_;

private:
    std::unique_ptr<Display> display_;
    std::filesystem::path root_;
};

} // namespace

BENCHMARK_F(SkinFixture, LoadFullSkin)(benchmark::State& state)
{
    for (auto _ : state) {
        skin_->Close();
        if (!Load()) {
            state.SkipWithError("the skin did not load");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSkinImageCount);
}

BENCHMARK_F(SkinFixture, DecodeOpaqueImage)(benchmark::State& state)
{
    Load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(skin_->GetImage(kOpaqueImage));
        skin_->ReleaseImage(kOpaqueImage);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kImageHeight);
}

BENCHMARK_F(SkinFixture, DecodeImageWithAlpha)(benchmark::State& state)
{
    Load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(skin_->GetImage(kAlphaImage));
        skin_->ReleaseImage(kAlphaImage);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kImageHeight);
}

// Every image of the shipped 480 x 800 skin, decoded from a fresh load: what
// the screens cost the first time they show, all of them together.
BENCHMARK_F(SkinFixture, DecodeDefaultSkin)(benchmark::State& state)
{
    const std::filesystem::path shipped =
        std::filesystem::path(TOLVAR_DEVICE_FILES) / "Program Files" / "Tolvar" / "skins";
    const std::filesystem::path copied =
        std::filesystem::temp_directory_path() / "tolvar-bench-skin" / "default";
    std::filesystem::create_directories(copied);
    std::filesystem::copy(shipped / "Quillent Default 480x800.qlt", copied / "Quillent Default 480x800.qlt",
                          std::filesystem::copy_options::overwrite_existing);
    size_t decoded = 0;
    for (auto _ : state) {
        skin_->Close();
        if (!skin_->Load(u"\\default", u"qlt", u"Quillent Default 480x800")) {
            state.SkipWithError("the default skin did not load");
            break;
        }
        decoded = 0;
        for (uint32_t number = 0; number < skin_->imageCount(); ++number)
            decoded += skin_->GetImage(number) != nullptr ? 1 : 0;
    }
    state.counters["images"] = double(decoded);
    state.counters["decodes"] = double(skin_->decodeCount());
}
