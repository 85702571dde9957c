#include "support/LinkedDeviceTest.h"

#include "deviceshell/TaskBarMessages.h"
#include "phoneapp/PhoneAppMessages.h"
#include "platform/device/DeviceBoot.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Starts a program with its standard output on a pipe and the device root in
// its environment.
LinkedDeviceTest::Program SpawnOnDevice(const std::vector<std::string>& command,
                                        const std::filesystem::path& root)
{
    int ends[2];
    if (command.empty() || pipe2(ends, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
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
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return {};
    }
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
    for (const auto& process : device.processes().service().List()) {
        if (process.modulePath == modulePath && process.running)
            return OpenProcess(PROCESS_ALL_ACCESS, FALSE, process.id);
    }
    return 0;
}

// True once the program has set its ready event; false when it ends first,
// so that a program that fails to start ends the wait as well.
bool AwaitReady(HANDLE process, const char16_t* readyEvent)
{
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, readyEvent);
    const HANDLE waits[] = {ready, process};
    const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    CloseHandle(ready);
    return woken == WAIT_OBJECT_0;
}

} // namespace

LinkedDeviceTest::Program::Program(Program&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), output_(std::exchange(other.output_, -1))
{
}

LinkedDeviceTest::Program& LinkedDeviceTest::Program::operator=(Program&& other) noexcept
{
    if (this != &other) {
        this->~Program();
        pid_ = std::exchange(other.pid_, -1);
        output_ = std::exchange(other.output_, -1);
    }
    return *this;
}

LinkedDeviceTest::Program::~Program()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0)
        close(output_);
}

std::string LinkedDeviceTest::Program::ReadLine()
{
    std::string line;
    for (char c; output_ >= 0 && read(output_, &c, 1) == 1 && c != '\n';)
        line.push_back(c);
    return line;
}

std::string LinkedDeviceTest::Program::ReadRest()
{
    std::string text;
    char buffer[256];
    for (ssize_t n; output_ >= 0 && (n = read(output_, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    return text;
}

int LinkedDeviceTest::Program::Wait()
{
    if (pid_ <= 0)
        return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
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
    service_ =
        SpawnOnDevice({TOLVAR_SIMDEVICE, "--root", root_.string(), "--virtual-clock", "--headless"}, root_);
    ASSERT_TRUE(service_.running());
    ASSERT_EQ(service_.ReadLine(), "ready");
    platform::Device::Start({.root = root_, .connection = platform::DeviceConnection::ServiceIfRunning});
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
            WaitForSingleObject(*process, INFINITE);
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

void LinkedDeviceTest::WaitForShell()
{
    shellProcess_ = OpenRunning(device(), platform::kDeviceShellPath);
    ASSERT_NE(shellProcess_, 0u) << "the device booted without its shell";
    ASSERT_TRUE(AwaitReady(shellProcess_, kShellReadyEvent)) << "the shell ended before its task bar was up";
    taskBar_ = FindWindowW(u"HHTaskBar", nullptr);
    ASSERT_NE(taskBar_, 0u);
}

void LinkedDeviceTest::WaitForPhoneApp()
{
    phoneAppProcess_ = OpenRunning(device(), platform::kDevicePhoneAppPath);
    ASSERT_NE(phoneAppProcess_, 0u) << "the device booted without its phone application";
    phoneAppChanged_ = CreateEventW(nullptr, FALSE, FALSE, kPhoneAppChangedEvent);
    ASSERT_TRUE(AwaitReady(phoneAppProcess_, kPhoneAppReadyEvent))
        << "the phone application ended before it was up";
}

bool LinkedDeviceTest::AwaitPhoneApp(const std::function<bool()>& condition)
{
    constexpr int kMaxChanges = 200;
    for (int changes = 0; changes < kMaxChanges && phoneAppChanged_; ++changes) {
        if (condition())
            return true;
        WaitForSingleObject(phoneAppChanged_, INFINITE);
    }
    return condition();
}

LRESULT LinkedDeviceTest::TaskBarHotKeys(int id, UINT kind)
{
    return SendMessageW(taskBar_, kTaskBarHotKeyCount, WPARAM(id), LPARAM(kind));
}
