// The file list shows a folder of 1,000 files and 100 sub-folders: it scans
// and sorts the folder, then scans each sub-folder for the counts of its
// row and sizes each file. Showing it must take less than 100 ms. The wait
// cursor is held around the runs, so its one-time 100 ms pause before the
// first work is not counted.
#include "BenchFileListOwner.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "screens/settings/FileListControl.h"
#include "ui/WaitCursor.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

class FileListFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-file-list";
        std::filesystem::remove_all(root_);
        const auto folder = root_ / "Big";
        for (int i = 0; i < 100; ++i) {
            std::filesystem::create_directories(folder / ("Folder " + std::to_string(i)));
            std::ofstream(folder / ("Folder " + std::to_string(i)) / "inside.txt") << "x";
        }
        for (int i = 0; i < 1000; ++i)
            std::ofstream(folder / ("File " + std::to_string(i) + ".txt")) << "text";
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Real});
        SetAppFolder(kMediaFolder, u"\\Big");
        WaitCursor::Begin();
        list_ = std::make_unique<FileListControl>(chooser_);
    }
    void TearDown(const benchmark::State&) override
    {
        list_.reset();
        WaitCursor::End();
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

protected:
    std::filesystem::path root_;
    BenchFileListOwner chooser_{FileChooserState{ChooserMode::Files, 0, u"txt;"}};
    std::unique_ptr<FileListControl> list_;
};

} // namespace

BENCHMARK_DEFINE_F(FileListFixture, ShowFolder)(benchmark::State& state)
{
    for (auto _ : state)
        list_->ShowFolder(u"\\Big");
    state.counters["entries"] = double(list_->entries().size());
}
BENCHMARK_REGISTER_F(FileListFixture, ShowFolder)->Unit(benchmark::kMillisecond);
