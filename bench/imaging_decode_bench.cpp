// Photos are shown as thumbnails far more often than whole; this measures a
// 2048 x 1536 JPEG decoded into a 160 x 120 bitmap (the decoder reduces it by
// 8 first) and into a bitmap of its own size.
#include "GeneratedPhoto.h"

#include "platform/com/ComPtr.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "platform/imaging/imaging.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

using platform::ComPtr;

// Decodes one generated photo over and over, at two target sizes, through the imaging COM
// interfaces. SetUp encodes the photo and wraps it in an image object once, outside the timing;
// each pass then asks the factory for a new bitmap from that same image.
constexpr UINT kWidth = 2048;
constexpr UINT kHeight = 1536;

class ImagingDecodeFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-imaging";
        std::filesystem::create_directories(root_);
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
        CheckImaging(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        CheckImaging(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IImagingFactory, factory_.OutVoid()));
        const std::vector<BYTE> photo = EncodeGeneratedPhoto(*factory_.get(), kWidth, kHeight);
        CheckImaging(factory_->CreateImageFromBuffer(photo.data(), UINT(photo.size()), BufferDisposalFlagNone,
                                                     image_.Out()));
    }
    void TearDown(const benchmark::State&) override
    {
        // Both pointers have to be empty before CoUninitialize, since a later release would call
        // into a COM library already shut down.
        image_.Reset();
        factory_.Reset();
        CoUninitialize();
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

    void DecodeTo(UINT width, UINT height)
    {
        ComPtr<IBitmapImage> bitmap;
        CheckImaging(factory_->CreateBitmapFromImage(image_.get(), width, height, PixelFormat32bppARGB,
                                                     InterpolationHintDefault, bitmap.Out()));
        benchmark::DoNotOptimize(bitmap.get());
    }

private:
    std::filesystem::path root_;
    ComPtr<IImagingFactory> factory_;
    ComPtr<IImage> image_;
};

} // namespace

BENCHMARK_F(ImagingDecodeFixture, JpegToThumbnail)(benchmark::State& state)
{
    // Both sides shrink by 12.8, so the picture keeps its 4:3 shape. After the reduction by 8 it
    // is 256 x 192, leaving a factor of 1.6 for the scaling.
    for (auto _ : state)
        DecodeTo(160, 120);
}

BENCHMARK_F(ImagingDecodeFixture, JpegAtFullSize)(benchmark::State& state)
{
    // Zero for both sides asks for the image's own size.
    for (auto _ : state)
        DecodeTo(0, 0);
}
