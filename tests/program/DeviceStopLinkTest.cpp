#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceLink.h"
#include "platform/device/remote/WindowControl.h"
#include "platform/device/wire/SocketChannel.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// A device as the default one runs: its service with the real clock, its
// shell and phone application, and the program started as scripts/run starts
// it. Stopping it while they run must end every thread of the service before
// its main returns, so that it exits with 0, whether devicectl stops it or
// its window is closed. A thread that outlives main meets the ends of the
// device's programs, which come as the service goes, only by chance: each way
// is tried on fresh devices TOLVAR_STOP_ROUNDS times (1 unless set), and a
// run by hand takes many rounds in each build, e.g.
//   TOLVAR_STOP_ROUNDS=30 build-tsan/tests/program/test_program --gtest_filter='*DeviceStop*'
namespace {

constexpr char kProgramArgument[] = "\\Program Files\\Tolvar\\Tolvar.exe";

enum class Screen { Headless, Window };
enum class Stopping { Devicectl, WindowClosed };

struct StopCase {
    const char* name;
    Screen screen;
    Stopping stopping;
};

const StopCase kStopCases[] = {
    {.name = "DevicectlStopsAHeadlessDevice", .screen = Screen::Headless, .stopping = Stopping::Devicectl},
    {.name = "DevicectlStopsADeviceWithAWindow", .screen = Screen::Window, .stopping = Stopping::Devicectl},
    {.name = "ItsWindowIsClosed", .screen = Screen::Window, .stopping = Stopping::WindowClosed},
};

void PrintTo(const StopCase& stop, std::ostream* out)
{
    *out << stop.name;
}

int Rounds()
{
    const char* rounds = std::getenv("TOLVAR_STOP_ROUNDS");
    const int asked = rounds ? std::atoi(rounds) : 0;
    return asked > 0 ? asked : 1;
}

class DeviceStopLinkTest : public LinkedDeviceTest, public testing::WithParamInterface<StopCase> {
protected:
    // A device root made as scripts/make-device makes one.
    static void MakeDevice(const std::filesystem::path& root)
    {
        std::filesystem::create_directories(root / "Windows");
        std::filesystem::copy(TOLVAR_DEVICE_FILES, root, std::filesystem::copy_options::recursive);
        std::filesystem::create_symlink(TOLVAR_PROGRAM, root / "Program Files" / "Tolvar" / "Tolvar.exe");
        std::filesystem::create_symlink(TOLVAR_DEVICESHELL, root / "Windows" / "explorer.exe");
        std::filesystem::create_symlink(TOLVAR_PHONEAPP, root / "Windows" / "cprog.exe");
    }

    // simdevice with its standard error on the pipe too, where the programs
    // it starts write as well. The dummy video driver of SDL gives it a window
    // without a display; SDL turns SIGTERM into the quit that closing the
    // window gives.
    static std::vector<std::string> ServiceCommand(const std::filesystem::path& root, Screen screen)
    {
        const char* shell =
            screen == Screen::Headless
                ? "exec \"$0\" \"$@\" --headless 2>&1"
                : "export DISPLAY=${DISPLAY:-:0} SDL_VIDEODRIVER=dummy; exec \"$0\" \"$@\" 2>&1";
        return {"/bin/sh", "-c", shell, TOLVAR_SIMDEVICE, "--root", root.string()};
    }

    // devicectl on the device at root, which must succeed; its standard
    // error is on the pipe too.
    int Control(const std::filesystem::path& root, const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command{"/bin/sh",        "-c",     "exec \"$0\" \"$@\" 2>&1",
                                         TOLVAR_DEVICECTL, "--root", root.string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto [code, output] = Run(command);
        EXPECT_EQ(code, 0) << "devicectl " << arguments.front() << ":\n" << output;
        return code;
    }

    // Whether the program's main window is shown, as a tool sees the device.
    static bool ProgramShown(platform::wire::RequestChannel& tool)
    {
        std::vector<platform::WindowInfo> windows;
        if (platform::RequestWindowList(tool, windows) != ERROR_SUCCESS)
            return false;
        for (const auto& window : windows) {
            if (window.className == u"QLTolvar" && window.title == u"Tolvar" && window.visible)
                return true;
        }
        return false;
    }

    void StopRound(const std::filesystem::path& root, const StopCase& stop)
    {
        MakeDevice(root);
        Program service = Start(ServiceCommand(root, stop.screen));
        std::string said;
        for (std::string line; (line = service.ReadLine()) != "ready"; said += line + '\n')
            ASSERT_FALSE(line.empty()) << "the service ended without getting ready:\n" << said;

        ASSERT_EQ(Control(root, {"start", kProgramArgument}), 0);
        {
            auto connection = platform::wire::FrameSocket::Connect(platform::DeviceLink::SocketPath(root));
            ASSERT_TRUE(connection);
            platform::wire::SocketChannel tool(std::move(*connection));
            ASSERT_TRUE(AwaitCondition([&] { return ProgramShown(tool); })) << "the program is up";
        }

        if (stop.stopping == Stopping::Devicectl)
            EXPECT_EQ(Control(root, {"stop"}), 0);
        else
            ASSERT_EQ(kill(service.pid(), SIGTERM), 0);
        const int code = service.Wait();
        // Its programs end with it and close the pipe they share with it.
        said += service.ReadRest();
        EXPECT_EQ(code, 0) << "the service exits with 0, not a failure or a signal (-1):\n" << said;
    }
};

TEST_P(DeviceStopLinkTest, TheServiceEndsEveryThreadOfItsOwnAndExitsWithZero)
{
    for (int round = 1, rounds = Rounds(); round <= rounds && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        StopRound(root_ / ("device-" + std::to_string(round)), GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, DeviceStopLinkTest, testing::ValuesIn(kStopCases),
                         [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

} // namespace
