// Photos are shown as thumbnails far more often than whole; this measures a
// 2048 x 1536 JPEG decoded into a 160 x 120 bitmap (the decoder reduces it by
// 8 first) and into a bitmap of its own size.
#include "platform/com/ComPtr.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "platform/imaging/imaging.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

using platform::ComPtr;

constexpr UINT kWidth = 2048;
constexpr UINT kHeight = 1536;

void Check(HRESULT result)
{
    if (FAILED(result))
        throw std::runtime_error("imaging call failed");
}

class ImagingDecodeFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-imaging";
        std::filesystem::create_directories(root_);
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
        Check(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        Check(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                               factory_.OutVoid()));
        const std::vector<BYTE> photo = EncodePhoto();
        Check(factory_->CreateImageFromBuffer(photo.data(), UINT(photo.size()), BufferDisposalFlagNone,
                                              image_.Out()));
    }
    void TearDown(const benchmark::State&) override
    {
        image_.Reset();
        factory_.Reset();
        CoUninitialize();
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

    void DecodeTo(UINT width, UINT height)
    {
        ComPtr<IBitmapImage> bitmap;
        Check(factory_->CreateBitmapFromImage(image_.get(), width, height, PixelFormat32bppARGB,
                                              InterpolationHintDefault, bitmap.Out()));
        benchmark::DoNotOptimize(bitmap.get());
    }

private:
    // Smooth gradients with a little noise, compressed about as well as a
    // camera's picture.
    std::vector<BYTE> EncodePhoto()
    {
        ComPtr<IStream> stream;
        Check(CreateStreamOnHGlobal(0, TRUE, stream.Out()));
        ComPtr<IImageEncoder> encoder;
        Check(factory_->CreateImageEncoderToStream(&CLSID_JpegCodec, stream.get(), encoder.Out()));
        ComPtr<IImageSink> sink;
        Check(encoder->GetEncodeSink(sink.Out()));
        ImageInfo info{
            .PixelFormat = PixelFormat32bppARGB, .Width = kWidth, .Height = kHeight, .Xdpi = 96, .Ydpi = 96};
        Check(sink->BeginSink(&info, nullptr));
        const RECT all = {0, 0, LONG(kWidth), LONG(kHeight)};
        BitmapData data{};
        Check(sink->GetPixelDataBuffer(&all, PixelFormat32bppARGB, TRUE, &data));
        uint32_t noise = 12345;
        for (UINT y = 0; y < kHeight; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(static_cast<BYTE*>(data.Scan0) + ptrdiff_t(y) * data.Stride);
            for (UINT x = 0; x < kWidth; ++x) {
                noise = noise * 1103515245u + 12345u;
                const uint32_t grain = (noise >> 16) & 0x0F;
                const uint32_t red = (x * 255 / kWidth + grain) & 0xFF;
                const uint32_t green = (y * 255 / kHeight + grain) & 0xFF;
                const uint32_t blue = ((x + y) / 16 + grain) & 0xFF;
                row[x] = 0xFF000000 | (red << 16) | (green << 8) | blue;
            }
        }
        Check(sink->ReleasePixelDataBuffer(&data));
        Check(sink->EndSink(S_OK));
        STATSTG stat{};
        Check(stream->Stat(&stat, STATFLAG_NONAME));
        std::vector<BYTE> file(size_t(stat.cbSize.QuadPart));
        Check(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr));
        Check(stream->Read(file.data(), ULONG(file.size()), nullptr));
        return file;
    }

    std::filesystem::path root_;
    ComPtr<IImagingFactory> factory_;
    ComPtr<IImage> image_;
};

} // namespace

BENCHMARK_F(ImagingDecodeFixture, JpegToThumbnail)(benchmark::State& state)
{
    for (auto _ : state)
        DecodeTo(160, 120);
}

BENCHMARK_F(ImagingDecodeFixture, JpegAtFullSize)(benchmark::State& state)
{
    for (auto _ : state)
        DecodeTo(0, 0);
}
