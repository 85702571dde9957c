// A user waits while the Today recent-calls panel opens: the request to the
// main window (here a window of this process that writes the file as the
// program does), the read of 30 calls and the decoding of their photos into
// tiles, on the default skin at 480 x 800.
#include "app/AppFolders.h"
#include "app/FileWriter.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "companion/MainWindowIdentity.h"
#include "platform/com/ComPtr.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "platform/imaging/imaging.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "today/RecentCallsElement.h"
#include "today/TodayItemController.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using platform::ComPtr;

// The records in the file, the photos on disk and the tiles expected at the end all follow this
// count. The blue value in WritePhotos limits it to 32.
constexpr int kCalls = 30;
constexpr UINT kPhotoWidth = 480;
constexpr UINT kPhotoHeight = 640;
constexpr char16_t kFolder[] = u"\\Program Files\\Tolvar";

// Throws with the name of the step, so that set-up stops at the first failure instead of going on
// to time a panel that lacks something.
void Check(bool ok, const char* step)
{
    if (!ok)
        throw std::runtime_error(std::string("set-up failed: ") + step);
}

// Both the record writer and WritePhotos take the path from here, so the names in the file match
// the photos on disk. The first letter changes fastest: call 0 gives aa.jpg, 25 gives za.jpg, 26
// gives ab.jpg and 29 gives db.jpg. The names stay distinct up to 676 calls.
std::u16string PhotoPath(int call)
{
    return std::u16string(kFolder) + u"\\data\\images\\" + std::u16string(1, char16_t(u'a' + call % 26)) +
           std::u16string(1, char16_t(u'a' + call / 26)) + u".jpg";
}

// Writes the recent-calls file as the program does on its message.
LRESULT MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Other messages, those of the window's creation among them, need the default handling.
    if (message != kMessageTodayCalls)
        return DefWindowProcW(window, message, wParam, lParam);
    FileWriter writer(FileBuffering::Buffered);
    writer.Open(std::u16string(kFolder) + u"\\data\\qltcaldb.qdb");
    writer.WriteU32(2);
    writer.WriteU32(kCalls);
    // The fields carry no names of their own, so the order and width of the writes are the format.
    // Only the photo path is unique to a call: the first field cycles through 0, 1 and 2, and the
    // phone number repeats after ten calls.
    for (int call = 0; call < kCalls; ++call) {
        writer.WriteU32(DWORD(call % 3));
        writer.WriteString(u"+1555010" + std::u16string(1, char16_t(u'0' + call % 10)));
        writer.WriteString(u"Surname");
        writer.WriteString(u"First");
        writer.WriteU32(0);
        writer.WriteString(PhotoPath(call));
    }
    // The file is closed before the procedure returns, so a caller that waits for the answer finds
    // it complete.
    writer.Close();
    return 0;
}

class TodayRecentCallsFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-today-calls";
        // The folder has a fixed name, so whatever an interrupted run left in it is removed first.
        std::filesystem::remove_all(root_);
        const auto program = root_ / "Program Files" / "Tolvar";
        std::filesystem::create_directories(program / "data" / "images");
        std::filesystem::create_directories(program / "skins");
        std::filesystem::copy_file(std::string(TOLVAR_DEVICE_FILES) +
                                       "/Program Files/Tolvar/skins/Quillent Default 480x800.qlt",
                                   program / "skins" / "Quillent Default 480x800.qlt");
        // From here on, paths under kFolder are the device's own and lead to the folders made
        // above under root_. The steps that use such paths therefore come after the start.
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
        Check(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)), "COM");
        Check(InitAppFolders(0, kFolder), "folders");
        UpdateScreenMetrics();
        Check(TodayItemController::Instance().skin().Load(std::u16string(kFolder) + u"\\skins", u"qlt",
                                                          u"Quillent Default 480x800"),
              "skin");
        // The photos need COM and the running device. Encoding them here keeps that work out of
        // the measured time.
        WritePhotos();
        const WNDCLASSW windowClass{.lpfnWndProc = MainProcedure, .lpszClassName = u"QLTolvar"};
        RegisterClassW(&windowClass);
        // The class and title are those by which the program's main window is known, so this
        // window stands in for it.
        main_ = CreateWindowExW(0, u"QLTolvar", u"Tolvar", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        Check(main_ != 0, "main window");
    }
    void TearDown(const benchmark::State&) override
    {
        // Things are taken down before what they rest on: the window, the skin and COM go before
        // the device, and the files go last. The skin belongs to a shared controller that outlives
        // the fixture, so it has to be closed explicitly.
        DestroyWindow(main_);
        TodayItemController::Instance().skin().Close();
        CoUninitialize();
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

private:
    // Camera-sized JPEG photos, one per call.
    void WritePhotos()
    {
        ComPtr<IImagingFactory> factory;
        Check(SUCCEEDED(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IImagingFactory, factory.OutVoid())),
              "imaging");
        for (int call = 0; call < kCalls; ++call) {
            ComPtr<IImageEncoder> encoder;
            Check(SUCCEEDED(factory->CreateImageEncoderToFile(&CLSID_JpegCodec, PhotoPath(call).c_str(),
                                                              encoder.Out())),
                  "encoder");
            ComPtr<IImageSink> sink;
            Check(SUCCEEDED(encoder->GetEncodeSink(sink.Out())), "sink");
            ImageInfo info{.PixelFormat = PixelFormat32bppARGB,
                           .Width = kPhotoWidth,
                           .Height = kPhotoHeight,
                           .Xdpi = 96,
                           .Ydpi = 96};
            Check(SUCCEEDED(sink->BeginSink(&info, nullptr)), "begin");
            // The rectangle covers the whole photo, so one buffer takes all the pixels; it is
            // handed back before EndSink.
            const RECT all = {0, 0, LONG(kPhotoWidth), LONG(kPhotoHeight)};
            BitmapData data{};
            Check(SUCCEEDED(sink->GetPixelDataBuffer(&all, PixelFormat32bppARGB, TRUE, &data)), "buffer");
            for (UINT y = 0; y < kPhotoHeight; ++y) {
                // Stride counts bytes, hence the step through BYTE pointers. The signed row offset
                // also holds for a negative stride.
                auto* row =
                    reinterpret_cast<uint32_t*>(static_cast<BYTE*>(data.Scan0) + ptrdiff_t(y) * data.Stride);
                // Each pixel is opaque, with red rising to the right and green downwards, both
                // from 0 to 254. Blue tells the photos apart: call 29 gives 232, while call 32
                // would give 256 and spill into green.
                for (UINT x = 0; x < kPhotoWidth; ++x)
                    row[x] = 0xFF000000u | (x * 255 / kPhotoWidth) << 16 | (y * 255 / kPhotoHeight) << 8 |
                             uint32_t(call * 8);
            }
            Check(SUCCEEDED(sink->ReleasePixelDataBuffer(&data)), "pixels");
            Check(SUCCEEDED(sink->EndSink(S_OK)), "end");
            // The sink is let go before its encoder is terminated.
            sink.Reset();
            encoder->TerminateEncoder();
        }
    }

    std::filesystem::path root_;
    HWND main_ = 0;
};

} // namespace

BENCHMARK_F(TodayRecentCallsFixture, OpenThePanelOfThirtyCallsWithPhotos)(benchmark::State& state)
{
    RecentCallsElement element;
    // The panel starts with no height, its top and bottom both at 64; the 736 passed below is what
    // remains of the 800 pixel screen under that line.
    const RECT panel{0, 64, 480, 64};
    for (auto _ : state) {
        const int height = element.MeasurePanel(0, 736, panel);
        // A panel without its calls or photos would give a falsely short time. The tile count is
        // tested before the first tile is read, so an empty grid is not indexed; of the photos,
        // only the first is looked at.
        if (height <= 0 || element.grid().tiles().size() != kCalls || !element.grid().tiles()[0].picture)
            state.SkipWithError("the panel did not open with its photos");
        benchmark::DoNotOptimize(height);
    }
}
