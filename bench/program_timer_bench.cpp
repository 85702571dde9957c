// The program on a running device (a simdevice with a real clock, its shell
// and phone application) while its processing timer runs every millisecond,
// as it does for a second after each tap: how much of a core the program and
// the device service each use over that second, read from /proc. Lists that
// fling, menus that slide and the call screens animate on that timer, so it
// has to cost next to nothing beyond what the frames draw.
#include "HeadlessDevice.h"

#include "deviceshell/TaskBarMessages.h"
#include "phoneapp/PhoneAppMessages.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceControl.h"
#include "platform/device/DeviceOptions.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Starts a complete device in a temporary directory, runs the program on it, taps its main window
// and measures what the program and the device service use in the following second. RunningProgram
// brings everything up in its constructor, service first, and its destructor takes it down in
// reverse. ReadUse takes a snapshot of a host process; the benchmark subtracts two such snapshots
// and divides by the time that really passed. ready() has to be checked before the window and
// process ids are used.
constexpr char16_t kProgram[] = u"\\Program Files\\Tolvar\\Tolvar.exe";

// What the host counts for a process: CPU time in clock ticks, and context
// switches of all its threads.
struct HostUse {
    uint64_t ticks = 0;
    uint64_t switches = 0;
};

// Returns totals since the process began, so only the difference between two calls describes a
// period. User and system time come from stat for the whole process, while the switches are summed
// over the task directory, one status file per thread.
HostUse ReadUse(pid_t pid)
{
    HostUse use;
    const std::filesystem::path process = "/proc/" + std::to_string(pid);
    std::ifstream statFile(process / "stat");
    const std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis: utime and stime
    // are the 12th and 13th of them.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    // The first field after the parenthesis, the process state, is number 1. With 30 in field 12
    // and 12 in field 13, ticks becomes 42.
    for (int index = 1; fields >> field && index <= 13; ++index) {
        if (index >= 12)
            use.ticks += std::stoull(field);
    }
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(process / "task", error)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            // Searching at position 0 only makes this a test of how the line starts, so the
            // nonvoluntary line does not also match the first name.
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                use.switches += std::stoull(line.substr(line.find(':') + 1));
        }
    }
    return use;
}

// Every early return in the constructor leaves main_ at 0, so ready() is false, while the
// destructor still ends whatever had been started.
class RunningProgram {
public:
    RunningProgram()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tolvar-bench-program-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        root_ = pattern;
        std::filesystem::copy(TOLVAR_DEVICE_FILES, root_, std::filesystem::copy_options::recursive);
        std::filesystem::create_symlink(TOLVAR_PROGRAM, root_ / "Program Files" / "Tolvar" / "Tolvar.exe");
        std::filesystem::create_directories(root_ / "Windows");
        std::filesystem::create_symlink(TOLVAR_DEVICESHELL, root_ / "Windows" / "explorer.exe");
        std::filesystem::create_symlink(TOLVAR_PHONEAPP, root_ / "Windows" / "cprog.exe");
        if (!StartService())
            return;
        // ServiceIfRunning connects only when a service is there, so the service is started first
        // and link() is checked afterwards.
        platform::Device::Start({.root = root_, .connection = platform::DeviceConnection::ServiceIfRunning});
        if (!platform::Device::Current().link() || !AwaitEvent(kShellReadyEvent) ||
            !AwaitEvent(kPhoneAppReadyEvent))
            return;
        std::u16string commandLine;
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(kProgram, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            nullptr, &started))
            return;
        CloseHandle(started.hThread);
        process_ = started.hProcess;
        // Its start-up is over once its rule event, made last, is there.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < giveUp &&
               WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            // OpenEventW finds only an event that exists already; creating it here would make the
            // wait succeed at once.
            if (const HANDLE rule = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"EventTolvarSMSFix")) {
                CloseHandle(rule);
                main_ = FindWindowW(u"QLTolvar", u"Tolvar");
                // SendMessageW returns once the window's thread has handled the message, so by
                // then the program is taking messages.
                SendMessageW(main_, WM_NULL, 0, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Translates the device's process id into the host's, which /proc needs. Without a match
        // programPid_ stays -1 and ready() is false.
        for (const auto& record : ListedProcesses()) {
            if (record.id == started.dwProcessId)
                programPid_ = pid_t(record.hostProcessId);
        }
    }

    ~RunningProgram()
    {
        // The program ends before the device it runs on, and waitpid collects the service before
        // its root directory is deleted.
        if (process_) {
            TerminateProcess(process_, 0);
            CloseHandle(process_);
        }
        platform::Device::Stop();
        if (servicePid_ > 0) {
            kill(servicePid_, SIGTERM);
            waitpid(servicePid_, nullptr, 0);
        }
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    bool ready() const { return main_ && programPid_ > 0 && servicePid_ > 0; }
    HWND main() const { return main_; }
    pid_t programPid() const { return programPid_; }
    pid_t servicePid() const { return servicePid_; }

private:
    bool StartService()
    {
        servicePid_ = StartHeadlessDevice(root_);
        return servicePid_ > 0;
    }

    static std::vector<platform::ProcessRecord> ListedProcesses()
    {
        std::vector<platform::ProcessRecord> records;
        platform::Device::Current().processes().service().List(records);
        return records;
    }

    static bool AwaitEvent(const char16_t* name)
    {
        // CreateEventW opens the event if it exists and makes it otherwise, so it does not matter
        // which side comes first. The wait gives up after 60 seconds.
        const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, name);
        const bool set = WaitForSingleObject(event, 60000) == WAIT_OBJECT_0;
        CloseHandle(event);
        return set;
    }

    std::filesystem::path root_;
    pid_t servicePid_ = -1;
    HANDLE process_ = 0;
    HWND main_ = 0;
    pid_t programPid_ = -1;
};

// One tap on the main window, then a second of its timer.
void SecondAfterATap(benchmark::State& state)
{
    RunningProgram program;
    if (!program.ready()) {
        state.SkipWithError("the program did not start on its device");
        return;
    }
    RECT window{};
    GetWindowRect(program.main(), &window);
    const POINT middle{(window.left + window.right) / 2, (window.top + window.bottom) / 2};
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    for (auto _ : state) {
        platform::control::InjectStylus(platform::control::StylusAction::Down, middle);
        platform::control::InjectStylus(platform::control::StylusAction::Up, middle);
        // Read after both stylus calls have returned, so whatever was used before then drops out
        // of the difference.
        const HostUse programBefore = ReadUse(program.programPid());
        const HostUse serviceBefore = ReadUse(program.servicePid());
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const HostUse programAfter = ReadUse(program.programPid());
        const HostUse serviceAfter = ReadUse(program.servicePid());
        const auto percent = [&](const HostUse& before, const HostUse& after) {
            // At 100 ticks a second, 5 ticks over 1.0 s make 5 %; threads on several cores can
            // take it past 100.
            return 100.0 * double(after.ticks - before.ticks) / double(ticksPerSecond) / seconds;
        };
        state.counters["program_cpu_%"] = percent(programBefore, programAfter);
        state.counters["service_cpu_%"] = percent(serviceBefore, serviceAfter);
        state.counters["program_switches/s"] =
            double(programAfter.switches - programBefore.switches) / seconds;
        state.counters["service_switches/s"] =
            double(serviceAfter.switches - serviceBefore.switches) / seconds;
    }
}
// One iteration is enough to fill the counters, which a further pass would overwrite. Real time is
// reported because this thread mostly sleeps.
BENCHMARK(SecondAfterATap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
