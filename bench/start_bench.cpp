// The program's start on a running device (a headless simdevice with a real
// clock, its shell and phone application up), timed from the program's
// start as another process of the device sees the screen: the program's
// first frame (the first after its main window is made, so that the shell's
// own drawing does not count), and the contacts list shown (the first frame
// after the loading has saved the contacts cache, which it does as it
// announces the contacts to the page); and how many requests the device
// service answered for the program by then. Once on an empty device, once
// on a device that scripts/make-book filled with 5,000 contacts and 5,000
// calls, and once more with a picture on every tenth contact. Goals: the
// first frame under 150 ms empty and under 200 ms full, the list under 1 s
// and fewer than 1,000 requests with 5,000 contacts.
#include "HeadlessDevice.h"

#include "deviceshell/TaskBarMessages.h"
#include "phoneapp/PhoneAppMessages.h"

#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/device/DeviceScreen.h"
#include "platform/device/ProcessService.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/windows/window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char16_t kProgram[] = u"\\Program Files\\Tolvar\\Tolvar.exe";
constexpr auto kGiveUp = std::chrono::seconds(60);
// A camera's picture, 480 by 800, as contacts' pictures often are.
constexpr char kPicture[] = TOLVAR_SOURCE_DIR "/resources/device/my-pictures/Harbour.jpg";

std::filesystem::path NewRoot(const char* name)
{
    std::string pattern = (std::filesystem::temp_directory_path() / name).string() + "-XXXXXX";
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

void StopService(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

enum class Pictures { None, EveryTenthContact };

// A device root with the program installed and, with contacts, the store
// that scripts/make-book fills; made once, copied for each start.
class TemplateRoot {
public:
    TemplateRoot(int contacts, int calls, Pictures pictures = Pictures::None)
        : root_(NewRoot("tolvar-bench-start-template"))
    {
        if (root_.empty())
            return;
        std::filesystem::copy(TOLVAR_DEVICE_FILES, root_, std::filesystem::copy_options::recursive);
        std::filesystem::create_symlink(TOLVAR_PROGRAM, root_ / "Program Files" / "Tolvar" / "Tolvar.exe");
        std::filesystem::create_directories(root_ / "Windows");
        std::filesystem::create_symlink(TOLVAR_DEVICESHELL, root_ / "Windows" / "explorer.exe");
        std::filesystem::create_symlink(TOLVAR_PHONEAPP, root_ / "Windows" / "cprog.exe");
        if (contacts == 0 && calls == 0) {
            ready_ = true;
            return;
        }
        const pid_t service = StartHeadlessDevice(root_);
        if (service <= 0)
            return;
        const std::string options =
            pictures == Pictures::EveryTenthContact ? "--pictures '" + std::string(kPicture) + "' " : "";
        const std::string command = "'" TOLVAR_SOURCE_DIR "/scripts/make-book' " + options +
                                    std::to_string(contacts) + " " + std::to_string(calls) +
                                    " | '" TOLVAR_DEVICECTL "' --root '" + root_.string() +
                                    "' run - >/dev/null";
        ready_ = std::system(command.c_str()) == 0;
        StopService(service);
        // The device's state is made anew at each start; the store stays.
        std::filesystem::remove_all(root_ / ".simdevice");
    }
    ~TemplateRoot()
    {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    bool ready() const { return ready_; }
    const std::filesystem::path& path() const { return root_; }

private:
    std::filesystem::path root_;
    bool ready_ = false;
};

struct StartFigures {
    double firstFrameMs = 0;
    double listMs = 0;
    uint64_t requests = 0;
};

bool AwaitEvent(const char16_t* name)
{
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, name);
    const bool set = WaitForSingleObject(event, 60000) == WAIT_OBJECT_0;
    CloseHandle(event);
    return set;
}

uint64_t RequestsOf(DWORD processId)
{
    std::vector<platform::ProcessRecord> records;
    platform::Device::Current().processes().service().List(records);
    for (const platform::ProcessRecord& record : records) {
        if (record.id == processId)
            return record.requests;
    }
    return 0;
}

// Starts the program on a copy of the template; nothing when it did not
// show its list in time.
std::optional<StartFigures> Start(const TemplateRoot& from)
{
    const std::filesystem::path root = NewRoot("tolvar-bench-start");
    if (root.empty())
        return std::nullopt;
    std::filesystem::copy(from.path(), root,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::copy_symlinks);
    const pid_t service = StartHeadlessDevice(root);
    std::optional<StartFigures> figures;
    if (service > 0) {
        platform::Device::Start({.root = root, .connection = platform::DeviceConnection::ServiceIfRunning});
        AwaitEvent(kShellReadyEvent);
        AwaitEvent(kPhoneAppReadyEvent);
        platform::DeviceScreen& screen = platform::Device::Current().screen();
        const std::filesystem::path cache = root / "Program Files" / "Tolvar" / "data" / "qlcdb.qdb";
        std::u16string commandLine;
        PROCESS_INFORMATION started{};
        const auto start = std::chrono::steady_clock::now();
        if (CreateProcessW(kProgram, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           nullptr, &started)) {
            const auto since = [&] {
                return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            };
            StartFigures seen;
            std::optional<uint64_t> windowMade;
            std::optional<uint64_t> cacheSaved;
            while (std::chrono::steady_clock::now() - start < kGiveUp) {
                const uint64_t changes = screen.Changes();
                if (!windowMade && FindWindowW(u"QLTolvar", u"Tolvar"))
                    windowMade = changes;
                if (seen.firstFrameMs == 0 && windowMade && changes != *windowMade)
                    seen.firstFrameMs = since();
                if (!cacheSaved && std::filesystem::exists(cache))
                    cacheSaved = changes;
                if (cacheSaved && changes != *cacheSaved) {
                    seen.listMs = since();
                    seen.requests = RequestsOf(started.dwProcessId);
                    figures = seen;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(250));
            }
            TerminateProcess(started.hProcess, 0);
            CloseHandle(started.hThread);
            CloseHandle(started.hProcess);
        }
        platform::Device::Stop();
    }
    StopService(service);
    std::error_code error;
    std::filesystem::remove_all(root, error);
    return figures;
}

void StartOn(benchmark::State& state, const TemplateRoot& from)
{
    if (!from.ready()) {
        state.SkipWithError("the device could not be made");
        return;
    }
    for (auto _ : state) {
        const std::optional<StartFigures> figures = Start(from);
        if (!figures) {
            state.SkipWithError("the program did not show its list");
            return;
        }
        state.SetIterationTime(figures->listMs / 1000);
        state.counters["first_frame_ms"] = figures->firstFrameMs;
        state.counters["list_ms"] = figures->listMs;
        state.counters["requests"] = double(figures->requests);
    }
}

void EmptyDevice(benchmark::State& state)
{
    static const TemplateRoot empty(0, 0);
    StartOn(state, empty);
}
BENCHMARK(EmptyDevice)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void FiveThousandContactsAndCalls(benchmark::State& state)
{
    static const TemplateRoot full(5000, 5000);
    StartOn(state, full);
}
BENCHMARK(FiveThousandContactsAndCalls)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void FiveThousandContactsAndCallsWithPictures(benchmark::State& state)
{
    static const TemplateRoot pictured(5000, 5000, Pictures::EveryTenthContact);
    StartOn(state, pictured);
}
BENCHMARK(FiveThousandContactsAndCallsWithPictures)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace
