// Window calls between two processes of a running device: a simdevice with a
// real clock, this process linked to it with a window on the benchmark's
// thread and one on a thread of its own, and a peer process with a window
// (bench/peer). An animation frame makes many of these calls, so a call on
// the caller's own window has to cost no more than a function call, and a
// message to another thread or process far less than a frame.
#include "peer/WindowPeerMessages.h"

#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr UINT kEcho = WM_USER + 1;

LRESULT EchoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kEcho)
        return LRESULT(wParam + 1);
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

// A program started with the device root in its environment, talking on
// pipes: its first line of output, and its input closed to end it.
class Spawned {
public:
    Spawned(const std::vector<std::string>& command, const std::filesystem::path& root)
    {
        int output[2], input[2];
        if (pipe2(output, O_CLOEXEC) != 0 || pipe2(input, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        std::vector<char*> argv;
        for (const auto& argument : command)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> environment{"TOLVAR_DEVICE_ROOT=" + root.string()};
        for (char** variable = environ; *variable; ++variable)
            environment.emplace_back(*variable);
        std::vector<char*> envp;
        for (auto& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        close(input[0]);
        output_ = fdopen(output[0], "r");
        input_ = input[1];
    }
    ~Spawned()
    {
        if (input_ >= 0)
            close(input_);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
        if (output_)
            fclose(output_);
    }
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;

    pid_t pid() const { return pid_; }
    std::string ReadLine()
    {
        char line[256];
        return output_ && std::fgets(line, sizeof line, output_) ? std::string(line) : std::string();
    }
    // For a program that only ends when told to.
    void Kill()
    {
        if (pid_ > 0)
            kill(pid_, SIGTERM);
    }

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    int input_ = -1;
};

// The device with its three windows, made for the first benchmark and kept
// until the program ends.
class TwoProcesses {
public:
    static TwoProcesses& Get()
    {
        static TwoProcesses running;
        return running;
    }

    ~TwoProcesses()
    {
        if (sibling_)
            PostMessageW(sibling_, WM_CLOSE, 0, 0);
        if (siblingThread_.joinable())
            siblingThread_.join();
        peer_.reset();
        platform::Device::Stop();
        service_->Kill();
        service_.reset();
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    bool ready() const { return own_ && sibling_ && peer_ && peerWindow_; }
    HWND own() const { return own_; }
    HWND sibling() const { return sibling_; }
    HWND peer() const { return peerWindow_; }

private:
    TwoProcesses()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tolvar-bench-windows-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        root_ = pattern;
        service_ = std::make_unique<Spawned>(
            std::vector<std::string>{TOLVAR_SIMDEVICE, "--root", root_.string(), "--headless"}, root_);
        if (service_->ReadLine() != "ready\n")
            return;
        platform::Device::Start({.root = root_, .connection = platform::DeviceConnection::ServiceIfRunning});
        if (!platform::Device::Current().link())
            return;
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = EchoProcedure;
        windowClass.lpszClassName = u"BenchOwn";
        RegisterClassW(&windowClass);
        own_ = CreateWindowExW(0, u"BenchOwn", u"Own", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);
        std::promise<HWND> made;
        siblingThread_ = std::thread([&made] {
            const HWND window =
                CreateWindowExW(0, u"BenchOwn", u"Sibling", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
            made.set_value(window);
            MSG message;
            while (window && GetMessageW(&message, 0, 0, 0) > 0)
                DispatchMessageW(&message);
        });
        sibling_ = made.get_future().get();
        peer_ = std::make_unique<Spawned>(std::vector<std::string>{TOLVAR_WINDOW_PEER}, root_);
        const std::string line = peer_->ReadLine();
        if (line.rfind("ready ", 0) == 0)
            peerWindow_ = HWND(std::strtoul(line.c_str() + 6, nullptr, 16));
    }

    std::filesystem::path root_;
    std::unique_ptr<Spawned> service_;
    std::unique_ptr<Spawned> peer_;
    HWND own_ = 0;
    HWND sibling_ = 0;
    HWND peerWindow_ = 0;
    std::thread siblingThread_;
};

enum class Whose { Own, Peer };

HWND WindowOf(Whose whose, benchmark::State& state)
{
    TwoProcesses& device = TwoProcesses::Get();
    if (!device.ready()) {
        state.SkipWithError("the device with its two processes did not start");
        return 0;
    }
    state.SetLabel(whose == Whose::Own ? "own window" : "another process's window");
    return whose == Whose::Own ? device.own() : device.peer();
}

template <Whose whose> void IsWindowCall(benchmark::State& state)
{
    const HWND window = WindowOf(whose, state);
    for (auto _ : state)
        benchmark::DoNotOptimize(IsWindow(window));
}
BENCHMARK(IsWindowCall<Whose::Own>);
BENCHMARK(IsWindowCall<Whose::Peer>);

template <Whose whose> void GetWindowLongCall(benchmark::State& state)
{
    const HWND window = WindowOf(whose, state);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetWindowLongW(window, GWL_STYLE));
}
BENCHMARK(GetWindowLongCall<Whose::Own>);
BENCHMARK(GetWindowLongCall<Whose::Peer>);

// The device's foreground and desktop windows, which every process keeps a
// copy of: a frame may ask for them, so they must cost no more than a
// function call.
void ForegroundWindowCall(benchmark::State& state)
{
    if (!WindowOf(Whose::Own, state))
        return;
    state.SetLabel("the device's foreground window");
    for (auto _ : state)
        benchmark::DoNotOptimize(GetForegroundWindow());
}
BENCHMARK(ForegroundWindowCall);

void DesktopWindowCall(benchmark::State& state)
{
    if (!WindowOf(Whose::Own, state))
        return;
    state.SetLabel("the device's desktop window");
    for (auto _ : state)
        benchmark::DoNotOptimize(GetDesktopWindow());
}
BENCHMARK(DesktopWindowCall);

// A send passes several threads, each of which waits for a processor of its
// own: on a loaded machine a few sends that wait long weigh on the mean, so
// the median and the 90th percentile stand beside it.
void TimeSends(benchmark::State& state, HWND window, UINT message)
{
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(SendMessageW(window, message, 1, 0));
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (micros.empty())
        return;
    std::ranges::sort(micros);
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p90_us"] = micros[micros.size() * 9 / 10];
}

void SendToAnotherThread(benchmark::State& state)
{
    if (!WindowOf(Whose::Own, state))
        return;
    state.SetLabel("a window of another thread of this process");
    TimeSends(state, TwoProcesses::Get().sibling(), kEcho);
}
BENCHMARK(SendToAnotherThread)->UseRealTime();

void SendToAnotherProcess(benchmark::State& state)
{
    if (const HWND peer = WindowOf(Whose::Peer, state))
        TimeSends(state, peer, kPeerEcho);
}
BENCHMARK(SendToAnotherProcess)->UseRealTime();

// The peer takes the posts as they come; a send at the end waits until it
// has, so that the time is that of posts taken, not of a queue filling up.
void PostToAnotherProcess(benchmark::State& state)
{
    const HWND peer = WindowOf(Whose::Peer, state);
    for (auto _ : state)
        benchmark::DoNotOptimize(PostMessageW(peer, kPeerPosted, 0, 0));
    SendMessageW(peer, kPeerSync, 0, 0);
}
BENCHMARK(PostToAnotherProcess)->UseRealTime();

// A message loop's turn on its own window: the post that puts a message
// there, then PeekMessageW and DispatchMessageW.
void PeekAndDispatch(benchmark::State& state)
{
    const HWND own = WindowOf(Whose::Own, state);
    state.SetLabel("post, peek and dispatch on an own window");
    MSG message{};
    for (auto _ : state) {
        PostMessageW(own, kEcho, 0, 0);
        PeekMessageW(&message, 0, 0, 0, PM_REMOVE);
        benchmark::DoNotOptimize(DispatchMessageW(&message));
    }
}
BENCHMARK(PeekAndDispatch)->UseRealTime();

} // namespace
