// devicectl against a running device service (an empty device): the host
// CPU time one call costs, start and end of the tool included, which every
// line of a device-filling script used to pay; and a command file of
// scripts/make-book making 5,000 contacts and 5,000 calls, run over one
// connection, which must take less than a minute.
#include "HeadlessDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A device service on a fresh root of its own, ended with the benchmark.
class RunningDevice {
public:
    RunningDevice()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tolvar-bench-devicectl-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        root_ = pattern;
        pid_ = StartHeadlessDevice(root_);
        ready_ = pid_ > 0;
    }
    ~RunningDevice()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    bool ready() const { return ready_; }
    // Runs devicectl on the device with the arguments, started directly so
    // that no shell's time counts with it; its exit status.
    int Tool(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {TOLVAR_DEVICECTL, "--root", root_.string()});
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (started != 0 || waitpid(pid, &status, 0) != pid)
            return -1;
        return status;
    }
    // Runs the shell command with ROOT and DEVICECTL in its environment; its
    // exit status.
    int Shell(const std::string& command) const
    {
        const std::string line = "ROOT='" + root_.string() + "' DEVICECTL='" TOLVAR_DEVICECTL "' sh -c '" +
                                 command + "' >/dev/null";
        return std::system(line.c_str());
    }

private:
    std::filesystem::path root_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

double ChildrenCpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

// One devicectl call that asks the device's clock: the host CPU time of the
// tool per call, its start and end included.
void ToolCall(benchmark::State& state)
{
    const RunningDevice device;
    if (!device.ready()) {
        state.SkipWithError("the device service did not start");
        return;
    }
    constexpr int kCalls = 20;
    for (auto _ : state) {
        const double before = ChildrenCpuSeconds();
        for (int call = 0; call < kCalls; ++call) {
            if (device.Tool({"clock"}) != 0) {
                state.SkipWithError("devicectl failed");
                return;
            }
        }
        state.counters["cpu_ms/call"] = (ChildrenCpuSeconds() - before) * 1000.0 / kCalls;
    }
}
BENCHMARK(ToolCall)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// scripts/make-book 5000 5000 run over one connection on a fresh device.
void FillDevice(benchmark::State& state)
{
    const RunningDevice device;
    if (!device.ready()) {
        state.SkipWithError("the device service did not start");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (device.Shell(TOLVAR_SOURCE_DIR
                         "/scripts/make-book 5000 5000 | \"$DEVICECTL\" --root \"$ROOT\" run -") != 0) {
            state.SkipWithError("the command file failed");
            return;
        }
        state.counters["seconds"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}
BENCHMARK(FillDevice)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
