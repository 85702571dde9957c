#include "support/LinkedDeviceTest.h"

#include "support/BoundedWait.h"
#include "support/ProcessList.h"

#include "deviceshell/TaskBarMessages.h"
#include "phoneapp/PhoneAppMessages.h"
#include "platform/device/DeviceOptions.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/device/service/DeviceBoot.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// The programs started for the test and not yet reaped. A test program that
// ends at once (BoundedThread, when a thread of the test is stuck) would
// leave them running: the device service, and with it every program the
// device started.
std::mutex g_startedMutex;
std::set<pid_t> g_started;

void KillStarted()
{
    // A stuck thread could hold the lock; the programs then stay.
    std::unique_lock held(g_startedMutex, std::try_to_lock);
    if (!held.owns_lock())
        return;
    for (const pid_t pid : g_started)
        kill(pid, SIGKILL);
}

void Track(pid_t pid)
{
    static std::once_flag hooked;
    std::call_once(hooked, [] { std::at_quick_exit(KillStarted); });
    std::lock_guard held(g_startedMutex);
    g_started.insert(pid);
}

void Forget(pid_t pid)
{
    std::lock_guard held(g_startedMutex);
    g_started.erase(pid);
}

// Whether a started program is asked to end when the test program does, as
// when ctest kills it: a device service left behind would keep its root and
// its programs.
enum class Tie { None, EndsWithTest };

// The program's process with output as its standard output; -1 when it could
// not start. Only the main thread may tie a program to the test: the request
// to end comes when the thread that started it ends.
pid_t Spawn(char* const argv[], char* const envp[], int output, Tie tie)
{
    if (tie == Tie::EndsWithTest) {
        const pid_t test = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            // Only what is safe after a fork of a process with threads.
            if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != test || dup2(output, STDOUT_FILENO) < 0)
                _exit(127);
            execve(argv[0], argv, envp);
            _exit(127);
        }
        return pid;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Starts a program with its standard output on a pipe and the device root in
// its environment.
LinkedDeviceTest::Program SpawnOnDevice(const std::vector<std::string>& command,
                                        const std::filesystem::path& root, Tie tie = Tie::None)
{
    int ends[2];
    if (command.empty() || pipe2(ends, O_CLOEXEC) != 0)
        return {};
    std::vector<char*> argv;
    for (const auto& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment{"TOLVAR_DEVICE_ROOT=" + root.string()};
    for (char** variable = environ; *variable; ++variable) {
        if (std::string_view(*variable).substr(0, 19) != "TOLVAR_DEVICE_ROOT=")
            environment.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (auto& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const pid_t pid = Spawn(argv.data(), envp.data(), ends[1], tie);
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return {};
    }
    Track(pid);
    return {pid, ends[0]};
}

// Links a program in below the root's \Windows, where the device starts it as
// it boots.
void InstallInWindows(const std::filesystem::path& root, const char* program, const char* name)
{
    std::filesystem::create_directories(root / "Windows");
    std::filesystem::create_symlink(program, root / "Windows" / name);
}

// The booted program running from the module, opened; 0 when none runs.
HANDLE OpenRunning(platform::Device& device, std::u16string_view modulePath)
{
    for (const auto& process : ListedProcesses(device.processes().service())) {
        if (process.modulePath == modulePath && process.running)
            return OpenProcess(PROCESS_ALL_ACCESS, FALSE, process.id);
    }
    return 0;
}

// Once the program has set its ready event; a program that fails to start
// ends the wait as well.
testing::AssertionResult AwaitReady(HANDLE process, const char16_t* readyEvent)
{
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, readyEvent);
    const DWORD woken = AwaitAnyObject({ready, process});
    CloseHandle(ready);
    if (woken == WAIT_OBJECT_0)
        return testing::AssertionSuccess();
    if (woken == WAIT_OBJECT_0 + 1)
        return testing::AssertionFailure() << "it ended before it was up";
    return testing::AssertionFailure() << "it was not up within " << kWaitLimit.count() << " s";
}

// Whether the descriptor has something to read (or its end, or for a process
// descriptor the process's end) before the deadline.
bool AwaitReadable(int descriptor, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wanted{.fd = descriptor, .events = POLLIN, .revents = 0};
        const int ready = poll(&wanted, 1, int(std::max<int64_t>(left.count(), 0)));
        if (ready >= 0 || errno != EINTR)
            return ready != 0;
    }
}

// Who still holds the pipe behind the descriptor open, other than this
// process: each holder's command line and, per thread, its state and where
// it sleeps, with gdb's backtraces when gdb is installed. The holders are killed
// after, so that a stuck one does not outlive the test.
std::string NamePipeHolders(int descriptor)
{
    struct stat status {};
    if (fstat(descriptor, &status) != 0)
        return {};
    const std::string wanted = "pipe:[" + std::to_string(status.st_ino) + "]";
    const auto slurp = [](const std::filesystem::path& path) {
        std::ifstream file(path);
        std::string text{std::istreambuf_iterator<char>(file), {}};
        std::replace(text.begin(), text.end(), '\0', ' ');
        return text;
    };
    std::error_code error;
    std::ostringstream said;
    std::vector<pid_t> holders;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const pid_t pid = std::atoi(process.path().filename().c_str());
        if (pid <= 0 || pid == getpid())
            continue;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", error)) {
            if (std::filesystem::read_symlink(fd.path(), error) != wanted)
                continue;
            holders.push_back(pid);
            said << "held by " << pid << ": " << slurp(process.path() / "cmdline") << '\n';
            for (const auto& task : std::filesystem::directory_iterator(process.path() / "task", error)) {
                // Its id, name and state; the name may hold spaces.
                const std::string stat = slurp(task.path() / "stat");
                const size_t named = stat.rfind(')');
                said << "  thread " << stat.substr(0, named == std::string::npos ? 0 : named + 3) << " in "
                     << slurp(task.path() / "wchan") << '\n';
            }
            const std::string gdb = "command -v gdb >/dev/null && gdb -batch -p " + std::to_string(pid) +
                                    " -ex 'thread apply all bt' 2>&1 </dev/null";
            if (FILE* backtraces = popen(gdb.c_str(), "r")) {
                char line[512];
                while (fgets(line, sizeof line, backtraces))
                    said << "  " << line;
                pclose(backtraces);
            }
            break;
        }
    }
    for (const pid_t pid : holders)
        kill(pid, SIGKILL);
    if (holders.empty())
        said << "no other process holds its output open\n";
    return said.str();
}

} // namespace

LinkedDeviceTest::Program::Program(Program&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), output_(std::exchange(other.output_, -1)),
      stalled_(std::exchange(other.stalled_, false))
{
}

LinkedDeviceTest::Program& LinkedDeviceTest::Program::operator=(Program&& other) noexcept
{
    if (this != &other) {
        this->~Program();
        pid_ = std::exchange(other.pid_, -1);
        output_ = std::exchange(other.output_, -1);
        stalled_ = std::exchange(other.stalled_, false);
    }
    return *this;
}

LinkedDeviceTest::Program::~Program()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        Forget(pid_);
    }
    if (output_ >= 0)
        close(output_);
}

std::chrono::steady_clock::time_point LinkedDeviceTest::Program::GiveUp() const
{
    return std::chrono::steady_clock::now() + (stalled_ ? std::chrono::seconds(0) : kWaitLimit);
}

bool LinkedDeviceTest::Program::HasOutput() const
{
    return output_ >= 0 && AwaitReadable(output_, std::chrono::steady_clock::now());
}

std::string LinkedDeviceTest::Program::ReadLine()
{
    const auto giveUp = GiveUp();
    std::string line;
    for (char c; output_ >= 0;) {
        if (!AwaitReadable(output_, giveUp)) {
            stalled_ = true;
            ADD_FAILURE() << "program " << pid_ << " wrote no whole line within " << kWaitLimit.count()
                          << " s, only \"" << line << '"';
            break;
        }
        if (read(output_, &c, 1) != 1 || c == '\n')
            break;
        line.push_back(c);
    }
    return line;
}

std::string LinkedDeviceTest::Program::ReadRest()
{
    const auto giveUp = GiveUp();
    std::string text;
    char buffer[256];
    while (output_ >= 0) {
        if (!AwaitReadable(output_, giveUp)) {
            stalled_ = true;
            ADD_FAILURE() << "program " << pid_ << " did not end its output within " << kWaitLimit.count()
                          << " s:\n"
                          << text << NamePipeHolders(output_);
            break;
        }
        const ssize_t n = read(output_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
    }
    return text;
}

int LinkedDeviceTest::Program::Wait()
{
    if (pid_ <= 0)
        return -1;
    // A process descriptor becomes readable when the process ends.
    const int process = int(syscall(SYS_pidfd_open, pid_, 0));
    if (process >= 0) {
        const bool ended = AwaitReadable(process, GiveUp());
        close(process);
        if (!ended) {
            stalled_ = true;
            ADD_FAILURE() << "program " << pid_ << " did not end within " << kWaitLimit.count() << " s";
            return -1;
        }
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    Forget(std::exchange(pid_, -1));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void LinkedDeviceTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-linked-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    PrepareRoot();
    if (shell_ == Shell::Installed)
        InstallInWindows(root_, TOLVAR_DEVICESHELL, "explorer.exe");
    if (phoneApp_ == PhoneApp::Installed)
        InstallInWindows(root_, TOLVAR_PHONEAPP, "cprog.exe");
    std::vector<std::string> command{TOLVAR_SIMDEVICE, "--root", root_.string(), "--virtual-clock"};
    if (headless_)
        command.push_back("--headless");
    service_ = SpawnOnDevice(command, root_, Tie::EndsWithTest);
    ASSERT_TRUE(service_.running());
    ASSERT_EQ(service_.ReadLine(), "ready");
    platform::Device::Start({.root = root_,
                             .modulePath = modulePath_,
                             .connection = platform::DeviceConnection::ServiceIfRunning});
    ASSERT_TRUE(device().link()) << "the test process links to the device service";
    if (shell_ == Shell::Installed)
        WaitForShell();
    if (phoneApp_ == PhoneApp::Installed)
        WaitForPhoneApp();
}

void LinkedDeviceTest::TearDown()
{
    // The shell and the phone application are the service's children and
    // would outlive it.
    for (HANDLE* process : {&phoneAppProcess_, &shellProcess_}) {
        if (*process) {
            TerminateProcess(*process, 0);
            EXPECT_EQ(AwaitObject(*process), WAIT_OBJECT_0) << "a terminated program ends";
            CloseHandle(*process);
            *process = 0;
        }
    }
    if (phoneAppChanged_) {
        CloseHandle(phoneAppChanged_);
        phoneAppChanged_ = 0;
    }
    platform::Device::Stop();
    service_ = Program();
    std::error_code error;
    std::filesystem::remove_all(root_, error);
}

LinkedDeviceTest::Program LinkedDeviceTest::Start(const std::vector<std::string>& command)
{
    return SpawnOnDevice(command, root_);
}

std::pair<int, std::string> LinkedDeviceTest::Run(const std::vector<std::string>& command)
{
    Program program = Start(command);
    std::string output = program.ReadRest();
    return {program.Wait(), std::move(output)};
}

std::pair<int, std::string> LinkedDeviceTest::Devicectl(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{TOLVAR_DEVICECTL, "--root", root_.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Run(command);
}

void LinkedDeviceTest::RunDevicectlScript(const std::string& path)
{
    std::ifstream script(path);
    ASSERT_TRUE(script) << path;
    for (std::string line; std::getline(script, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> arguments(1);
        bool quoted = false;
        for (const char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ' ' && !quoted)
                arguments.emplace_back();
            else
                arguments.back() += c;
        }
        ASSERT_EQ(Devicectl(arguments).first, 0) << line;
    }
}

bool LinkedDeviceTest::AwaitEnd(HANDLE process)
{
    return AwaitObject(process, std::chrono::seconds(60)) == WAIT_OBJECT_0;
}

void LinkedDeviceTest::WaitForShell()
{
    shellProcess_ = OpenRunning(device(), platform::kDeviceShellPath);
    ASSERT_NE(shellProcess_, 0u) << "the device booted without its shell";
    ASSERT_TRUE(AwaitReady(shellProcess_, kShellReadyEvent)) << "the shell with its task bar";
    taskBar_ = FindWindowW(u"HHTaskBar", nullptr);
    ASSERT_NE(taskBar_, 0u);
}

void LinkedDeviceTest::WaitForPhoneApp()
{
    phoneAppProcess_ = OpenRunning(device(), platform::kDevicePhoneAppPath);
    ASSERT_NE(phoneAppProcess_, 0u) << "the device booted without its phone application";
    phoneAppChanged_ = CreateEventW(nullptr, FALSE, FALSE, kPhoneAppChangedEvent);
    ASSERT_TRUE(AwaitReady(phoneAppProcess_, kPhoneAppReadyEvent)) << "the phone application";
}

testing::AssertionResult LinkedDeviceTest::AwaitPhoneApp(const std::function<bool()>& condition)
{
    if (AwaitCondition(condition, phoneAppChanged_))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the condition did not hold within " << kWaitLimit.count() << " s";
}

LRESULT LinkedDeviceTest::TaskBarHotKeys(int id, UINT kind)
{
    return SendMessageW(taskBar_, kTaskBarHotKeyCount, WPARAM(id), LPARAM(kind));
}
