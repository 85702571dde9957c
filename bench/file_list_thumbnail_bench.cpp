// The pictures chooser makes one thumbnail a processing pass while its list
// stands still; a pass must stay short enough not to be felt. This measures
// one pass that makes the thumbnail of a 2048 x 1536 camera photo on a
// 480 x 800 screen (142-pixel cells): the file read, the reduced decode and
// the averaging down to the cell. The target is under 20 ms.
#include "BenchFileListOwner.h"
#include "GeneratedPhoto.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/ScreenMetrics.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "platform/device/DeviceSettings.h"
#include "screens/settings/FileListControl.h"
#include "ui/WaitCursor.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr UINT kPhotoWidth = 2048;
constexpr UINT kPhotoHeight = 1536;

class ThumbnailFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-thumbnail";
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Photos");
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Real});
        platform::Device::Current().settings().SetScreen({.width = 480, .height = 800});
        UpdateScreenMetrics();
        CheckImaging(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        {
            platform::ComPtr<IImagingFactory> factory;
            CheckImaging(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IImagingFactory, factory.OutVoid()));
            const std::vector<BYTE> photo = EncodeGeneratedPhoto(*factory.get(), kPhotoWidth, kPhotoHeight);
            std::ofstream(root_ / "Photos" / "photo.jpg", std::ios::binary)
                .write(reinterpret_cast<const char*>(photo.data()), std::streamsize(photo.size()));
        }
        SetAppFolder(kMediaFolder, u"\\Photos");
        WaitCursor::Begin();
        list_ = std::make_unique<FileListControl>(chooser_);
        list_->ShowFolder(u"\\Photos");
    }
    void TearDown(const benchmark::State&) override
    {
        list_.reset();
        WaitCursor::End();
        CoUninitialize();
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

protected:
    std::filesystem::path root_;
    BenchFileListOwner chooser_{FileChooserState{ChooserMode::Pictures, 0, u"jpg;"}};
    std::unique_ptr<FileListControl> list_;
};

} // namespace

BENCHMARK_DEFINE_F(ThumbnailFixture, LoadNextThumbnail)(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        list_->ResetThumbnails();
        state.ResumeTiming();
        list_->LoadNextThumbnail();
    }
    if (list_->loadedThumbnails() != 1)
        state.SkipWithError("the photo's thumbnail was not made");
    state.counters["side"] = double(list_->cellSize() - 2);
}
BENCHMARK_REGISTER_F(ThumbnailFixture, LoadNextThumbnail)->Unit(benchmark::kMillisecond);
