// A device served by a real simdevice process with a virtual clock: the test
// process links to it as one of the device's processes, and tests run further
// programs on it as other processes, so behaviour across processes is tested
// as it will run. The device root is a fresh temporary folder; the service and
// every program still running are ended with the test. A test may give the
// device its shell (tools/deviceshell as \Windows\explorer.exe) and its
// phone application (tools/phoneapp as \Windows\cprog.exe), which the device
// starts as it boots; SetUp then waits until they are up.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class LinkedDeviceTest : public ::testing::Test {
public:
    // A program started on the device, its standard output on a pipe.
    class Program {
    public:
        Program() = default;
        Program(pid_t pid, int output) : pid_(pid), output_(output) {}
        Program(Program&& other) noexcept;
        Program& operator=(Program&& other) noexcept;
        ~Program();

        bool running() const { return pid_ > 0; }
        pid_t pid() const { return pid_; }
        // Each of these waits fails the test when the program does not get
        // there within kWaitLimit (support/BoundedWait.h); once one has, the
        // next ones only look, so that a stalled program costs one bound.
        // The next line of its output without the line end; empty at its end.
        std::string ReadLine();
        // Whether it has written something not read yet (or ended), without
        // waiting.
        bool HasOutput() const;
        // Everything it writes until it ends.
        std::string ReadRest();
        // Waits for it to end: its exit code, -1 when a signal ended it (or
        // it did not end in time).
        int Wait();

    private:
        // When a wait that starts now gives up.
        std::chrono::steady_clock::time_point GiveUp() const;

        pid_t pid_ = -1;
        int output_ = -1;
        bool stalled_ = false;
    };

protected:
    enum class Shell { Absent, Installed };
    enum class PhoneApp { Absent, Installed };

    LinkedDeviceTest() = default;
    explicit LinkedDeviceTest(Shell shell, PhoneApp phoneApp = PhoneApp::Absent)
        : shell_(shell), phoneApp_(phoneApp)
    {
    }

    void SetUp() override;
    void TearDown() override;
    // Puts what a test needs on the device before it boots.
    virtual void PrepareRoot() {}

    platform::Device& device() { return platform::Device::Current(); }
    // Goes to the service, which moves every process's clock before it
    // answers.
    void AdvanceClock(uint64_t milliseconds) { device().clock().Advance(milliseconds); }

    // Starts a host program with TOLVAR_DEVICE_ROOT naming this device.
    Program Start(const std::vector<std::string>& command);
    // Starts it and waits for its end: its exit code and output.
    std::pair<int, std::string> Run(const std::vector<std::string>& command);
    // devicectl with this device's root before the arguments.
    std::pair<int, std::string> Devicectl(const std::vector<std::string>& arguments);
    // Runs each command of a devicectl script, such as the default device's
    // sample address book: one command a line, '#' lines left out, the
    // arguments quoted as in a shell. A command that fails fails the test.
    void RunDevicectlScript(const std::string& path);

    // True once a process of the device has ended; false when it still runs
    // after a bound that only a broken program reaches. The bound is real
    // time: another program's progress is not on the device's clock.
    static bool AwaitEnd(HANDLE process);

    // Waits until the condition holds, looking at it each time the phone
    // application reports a message handled and every few milliseconds, for
    // what changes without its report; fails when it still does not hold
    // after kWaitLimit (support/BoundedWait.h).
    testing::AssertionResult AwaitPhoneApp(const std::function<bool()>& condition);

    // The shell's task bar window; 0 without a shell.
    HWND taskBar() const { return taskBar_; }
    // How many WM_HOTKEY with that id the task bar has received: presses for
    // a kind of 0, releases for MOD_KEYUP.
    LRESULT TaskBarHotKeys(int id, UINT kind);

    std::filesystem::path root_;
    Program service_;
    // The program this process stands for on the device; the main program
    // unless a test says otherwise before SetUp.
    std::u16string modulePath_ = platform::DeviceOptions{}.modulePath;
    // False serves the device in its window mode, set before SetUp; the test
    // gives SDL drivers that need no host display or audio.
    bool headless_ = true;

private:
    void WaitForShell();
    void WaitForPhoneApp();

    Shell shell_ = Shell::Absent;
    PhoneApp phoneApp_ = PhoneApp::Absent;
    HANDLE shellProcess_ = 0;
    HANDLE phoneAppProcess_ = 0;
    HANDLE phoneAppChanged_ = 0;
    HWND taskBar_ = 0;
};
