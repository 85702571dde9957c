
#include "support/BoundedThread.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"
#include "support/ProcessList.h"
#include "support/ProgramPaths.h"

#include "companion/MainWindowIdentity.h"
#include "data/CallLogDatabase.h"
#include "platform/base/errors.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/notify/NotificationService.h"
#include "platform/registry/registry.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "program/StartUp.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// The real program on a device with its shell and phone application, started
// by the device as the launchers and the start-up shortcut start it.
namespace {

constexpr UINT kThrowInLoop = WM_USER + 2;

LRESULT ThrowingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kThrowInLoop)
        throw std::runtime_error("a failure inside the loop");
    return DefWindowProcW(window, message, wParam, lParam);
}

class StartUpLinkTest : public LinkedDeviceTest {
protected:
    StartUpLinkTest() : LinkedDeviceTest(Shell::Installed, PhoneApp::Installed) {}

    void PrepareRoot() override
    {
        std::filesystem::copy(TOLVAR_DEVICE_FILES, root_, std::filesystem::copy_options::recursive);
        std::filesystem::create_symlink(TOLVAR_PROGRAM, root_ / "Program Files" / "Tolvar" / "Tolvar.exe");
        std::filesystem::create_directories(root_ / "Windows");
        std::filesystem::create_symlink(TOLVAR_NOTIFY, root_ / "Windows" / "TolvarNotify.exe");
    }

    void TearDown() override
    {
        for (const HANDLE process : started_)
            CloseHandle(process);
        LinkedDeviceTest::TearDown();
    }

    HANDLE StartProgram(std::u16string commandLine)
    {
        PROCESS_INFORMATION information{};
        if (!CreateProcessW(kProgram, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            nullptr, &information))
            return 0;
        CloseHandle(information.hThread);
        started_.push_back(information.hProcess);
        startedIds_[information.hProcess] = information.dwProcessId;
        return information.hProcess;
    }

    // What only a broken program takes to get somewhere.
    static constexpr std::chrono::seconds kProgramLimit{60};

    // The running program's main window once its start-up is over (the rule
    // event, made last, exists and the window answers); 0 when the program
    // ended first. Waits for the other process in real time, without a time
    // of its own, up to a bound that only a broken program reaches.
    static HWND AwaitStarted(HANDLE process)
    {
        HWND window = 0;
        ::AwaitCondition(
            [&] {
                if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
                    return true;
                const HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"EventTolvarSMSFix");
                if (!event)
                    return false;
                CloseHandle(event);
                window = FindWindowW(u"QLTolvar", u"Tolvar");
                SendMessageW(window, WM_NULL, 0, 0);
                return true;
            },
            process, kProgramLimit);
        return window;
    }

    // Another process's progress: true once condition holds, false when the
    // program ended first or a broken program never gets there.
    static bool AwaitCondition(HANDLE process, const std::function<bool()>& condition)
    {
        bool held = false;
        ::AwaitCondition(
            [&] {
                held = condition();
                return held || (process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0);
            },
            process, kProgramLimit);
        return held;
    }

    static DWORD AwaitExit(HANDLE process)
    {
        EXPECT_EQ(AwaitObject(process), WAIT_OBJECT_0) << "the program ends";
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process, &code);
        return code;
    }

    std::vector<HANDLE> Notifications()
    {
        std::vector<HANDLE> handles;
        device().notifications().Handles(handles);
        return handles;
    }

    // The settings' values as text, to tell whether anything wrote them.
    std::string SettingsDump()
    {
        return Devicectl({"reg", "dump", "HKEY_CURRENT_USER\\Software\\Quillent"}).second;
    }

    // How many requests the device service has answered for the program.
    uint64_t RequestsOf(HANDLE process)
    {
        platform::ProcessRecord record;
        EXPECT_EQ(device().processes().service().Find(startedIds_[process], record), DWORD(ERROR_SUCCESS));
        return record.requests;
    }

    // The copies of the program the device started (the test process goes
    // by the program's path too, but nothing on the device started it).
    static std::vector<platform::ProcessRecord> StartedPrograms()
    {
        std::vector<platform::ProcessRecord> programs;
        for (const platform::ProcessRecord& process : ListedProcesses()) {
            if (process.modulePath == kProgram && process.parentId != 0)
                programs.push_back(process);
        }
        return programs;
    }

    std::vector<HANDLE> started_;
    std::map<HANDLE, DWORD> startedIds_;
};

TEST_F(StartUpLinkTest, ASecondStartBringsTheFirstForwardAndLeavesItsStateAlone)
{
    const HANDLE first = StartProgram(u"");
    const HWND main = AwaitStarted(first);
    ASSERT_NE(main, HWND(0));
    const std::vector<HANDLE> notifications = Notifications();
    ASSERT_EQ(notifications.size(), 1u) << "the first copy schedules its wake-up";
    const std::string settings = SettingsDump();

    const HANDLE second = StartProgram(u"");
    EXPECT_EQ(AwaitExit(second), 0u);

    EXPECT_EQ(WaitForSingleObject(first, 0), DWORD(WAIT_TIMEOUT)) << "the first copy runs on";
    EXPECT_EQ(FindWindowW(u"QLTolvar", u"Tolvar"), main);
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(Notifications(), notifications) << "the second copy removed nothing";
    EXPECT_EQ(SettingsDump(), settings) << "nor did it save settings";

    PostMessageW(main, kMessageExit, 0, 0);
    EXPECT_EQ(AwaitExit(first), 0u);
}

TEST_F(StartUpLinkTest, AQuitPostedByAnotherProgramOnlyHidesTheWindow)
{
    const HANDLE program = StartProgram(u"");
    const HWND main = AwaitStarted(program);
    ASSERT_NE(main, HWND(0));
    ASSERT_TRUE(IsWindowVisible(main));

    PostMessageW(main, WM_QUIT, 0, 0);

    EXPECT_TRUE(AwaitCondition(program, [&] { return !IsWindowVisible(main); }));
    EXPECT_EQ(WaitForSingleObject(program, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(FindWindowW(u"QLTolvar", u"Tolvar"), main);

    PostMessageW(main, kMessageExit, 0, 0);
    EXPECT_EQ(AwaitExit(program), 0u);
}

// A category made on the device while the program runs reaches the
// program's categories file.
TEST_F(StartUpLinkTest, ACategoryMadeOnTheDeviceReachesTheRunningProgram)
{
    ASSERT_EQ(Devicectl({"category", "add", "Golf"}).first, 0);
    const HANDLE program = StartProgram(u"");
    const HWND main = AwaitStarted(program);
    ASSERT_NE(main, HWND(0));
    // The program answers once its contacts, categories and calls are loaded.
    ASSERT_TRUE(AwaitCondition(program, [&] {
        std::vector<RecentCallRecord> calls;
        SendMessageW(main, kMessageTodayCalls, 0, 0);
        return CallLogDatabase::ReadTodayFile(u"\\Program Files\\Tolvar\\data", calls);
    }));

    ASSERT_EQ(Devicectl({"category", "add", "Golfers"}).first, 0);

    // The program writes its categories file when it takes a new category in:
    // a version, then the count of the device's categories it keeps.
    const std::filesystem::path file = root_ / "Program Files" / "Tolvar" / "data" / "qlcatdb.qdb";
    EXPECT_TRUE(AwaitCondition(program, [&] {
        std::ifstream in(file, std::ios::binary);
        uint32_t header[2] = {};
        return in.read(reinterpret_cast<char*>(header), sizeof header) && header[1] == 2;
    })) << "the program keeps Golf and Golfers";

    PostMessageW(main, kMessageExit, 0, 0);
    EXPECT_EQ(AwaitExit(program), 0u);
}

TEST_F(StartUpLinkTest, TheExitMessageEndsTheProgramWithItsNotificationAndSavesTheSettings)
{
    const HANDLE program = StartProgram(u"");
    const HWND main = AwaitStarted(program);
    ASSERT_NE(main, HWND(0));
    ASSERT_EQ(Notifications().size(), 1u);

    PostMessageW(main, kMessageExit, 0, 0);

    EXPECT_EQ(AwaitExit(program), 0u);
    EXPECT_TRUE(Notifications().empty()) << "the wake-up notification goes with the program";
    EXPECT_NE(SettingsDump().find("Tolvar 3\\Options]"), std::string::npos) << "the settings are saved";
    EXPECT_EQ(FindWindowW(u"QLTolvar", u"Tolvar"), HWND(0));
}

TEST_F(StartUpLinkTest, TheControlToolStartsTheProgramOnTheDeviceWithItsArguments)
{
    const auto [code, output] = Devicectl({"start", "\\Program Files\\Tolvar\\Tolvar.exe", "-m"});
    ASSERT_EQ(code, 0) << output;
    const HANDLE program = OpenProcess(0, FALSE, DWORD(std::stoul(output, nullptr, 16)));
    ASSERT_NE(program, HANDLE(0));
    started_.push_back(program);
    const HWND main = AwaitStarted(program);
    ASSERT_NE(main, HWND(0));

    EXPECT_FALSE(IsWindowVisible(main)) << "started with -m";

    PostMessageW(main, kMessageExit, 0, 0);
    EXPECT_EQ(AwaitExit(program), 0u);
    EXPECT_EQ(Devicectl({"start", "\\Windows\\missing.exe"}).first, 1);
}

TEST_F(StartUpLinkTest, EndsAsTheReadmeTellsByPostingTheExitMessageToTheHandleDevicectlLists)
{
    const auto [started, id] = Devicectl({"start", "\\Program Files\\Tolvar\\Tolvar.exe"});
    ASSERT_EQ(started, 0) << id;
    const HANDLE program = OpenProcess(0, FALSE, DWORD(std::stoul(id, nullptr, 16)));
    ASSERT_NE(program, HANDLE(0));
    started_.push_back(program);
    ASSERT_NE(AwaitStarted(program), HWND(0));

    const auto [listed, windows] = Devicectl({"windows"});
    ASSERT_EQ(listed, 0);
    // The handle exactly as listed: the first word of the main window's line.
    std::string handle;
    std::istringstream lines(windows);
    for (std::string line; handle.empty() && std::getline(lines, line);) {
        if (line.find(" QLTolvar \"") != std::string::npos)
            handle = line.substr(0, line.find(' '));
    }
    ASSERT_FALSE(handle.empty()) << windows;

    EXPECT_EQ(Devicectl({"post", handle, std::to_string(kMessageExit)}).first, 0);

    ASSERT_TRUE(AwaitEnd(program)) << "the program ends on the message";
    DWORD code = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeProcess(program, &code));
    EXPECT_EQ(code, 0u);
}

TEST_F(StartUpLinkTest, OnlyACommandLineOfExactlyDashMStartsHidden)
{
    const struct {
        const char* name;
        std::u16string commandLine;
        bool shown;
    } cases[] = {
        {.name = "-m", .commandLine = u"-m", .shown = false},
        {.name = "a trailing blank", .commandLine = u"-m ", .shown = true},
        {.name = "a further argument", .commandLine = u"-m x", .shown = true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const HANDLE program = StartProgram(row.commandLine);
        const HWND main = AwaitStarted(program);
        ASSERT_NE(main, HWND(0));

        EXPECT_EQ(bool(IsWindowVisible(main)), row.shown);

        PostMessageW(main, kMessageExit, 0, 0);
        EXPECT_EQ(AwaitExit(program), 0u);
    }
}

TEST_F(StartUpLinkTest, OfTwoCopiesStartedTogetherOneRunsAndTheOtherEnds)
{
    const HANDLE copies[] = {StartProgram(u""), StartProgram(u"")};

    const DWORD ended = AwaitAnyObject({copies[0], copies[1]});
    ASSERT_LT(ended, 2u) << "one copy ends, even before the other has a window";
    const HANDLE running = copies[1 - ended];
    EXPECT_EQ(AwaitExit(copies[ended]), 0u);
    const HWND main = AwaitStarted(running);
    ASSERT_NE(main, HWND(0));
    EXPECT_EQ(Notifications().size(), 1u) << "one wake-up notification";

    PostMessageW(main, kMessageExit, 0, 0);
    EXPECT_EQ(AwaitExit(running), 0u);
}

// The program runs in the test process until it fails; the launcher it
// starts then starts the program again as a process of the device.
TEST_F(StartUpLinkTest, AfterAFailureInTheLoopTheLauncherStartsTheProgramAgain3SecondsLater)
{
    const HANDLE scripted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND script = 0;
    int result = 0;
    std::atomic<bool> ended = false;
    BoundedThread program([&] {
        const WNDCLASSW scriptClass{.lpfnWndProc = ThrowingProc, .lpszClassName = u"StartUpScript"};
        RegisterClassW(&scriptClass);
        script = CreateWindowW(u"StartUpScript", u"", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        SetEvent(scripted);
        result = WinMain(GetModuleHandleW(nullptr), 0, GetCommandLineW(), SW_SHOW);
        // What the end of the program's process would take with it.
        DestroyWindow(FindWindowW(u"QLTolvar", u"Tolvar"));
        DestroyWindow(script);
        ended = true;
    });
    ASSERT_EQ(AwaitObject(scripted), WAIT_OBJECT_0);
    CloseHandle(scripted);
    ASSERT_TRUE(AwaitCondition(0, [] {
        const HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"EventTolvarSMSFix");
        CloseHandle(event);
        return event != 0;
    })) << "the program is up";
    const uint64_t failed = GetTickCount();
    PostMessageW(script, kThrowInLoop, 0, 0);

    // The program gives the launcher up to 2 s on the device's clock to end;
    // the launcher waits 3 s from its start, so small steps end the
    // program's wait well before it.
    EXPECT_TRUE(AwaitCondition(0, [&] {
        AdvanceClock(10);
        return ended.load();
    }));
    program.Join();
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(StartedPrograms().empty());
    std::vector<std::u16string> launches;
    for (const platform::ProcessRecord& process : ListedProcesses()) {
        if (process.modulePath == u"\\Windows\\TolvarNotify.exe")
            launches.push_back(process.commandLine);
    }
    EXPECT_EQ(launches, std::vector<std::u16string>{u"-timeout 3000"});

    // How far past 3 s the launcher wakes depends on when it began to wait;
    // never before.
    uint64_t restarted = 0;
    ASSERT_TRUE(AwaitCondition(0, [&] {
        if (!StartedPrograms().empty()) {
            restarted = GetTickCount();
            return true;
        }
        AdvanceClock(10);
        return false;
    }));
    EXPECT_GE(restarted, failed + 3000);
    const auto programs = StartedPrograms();
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs[0].commandLine, u"");
    const HANDLE again = OpenProcess(0, FALSE, programs[0].id);
    ASSERT_NE(again, HANDLE(0));
    started_.push_back(again);
    const HWND main = AwaitStarted(again);
    ASSERT_NE(main, HWND(0)) << "the program runs again";

    PostMessageW(main, kMessageExit, 0, 0);
    EXPECT_EQ(AwaitExit(again), 0u);
}

} // namespace

// Each round trip costs a context switch in the program and in the service.
// Start-up, its first frame included, takes 450 to 455 (most of them on the
// phone application's windows, the log-on to the message stores and the
// line; the phone window's volume keys and its phone volume about 20; the
// contacts load that the first pass starts under its dialog about 80; the
// categories notifier's search of a volume that holds no category yet about
// 35, and the calls notifier's watch of a volume whose call log is still
// empty about 20; the focus the window takes when it comes forward, with the
// talk key, about 15): one more per window, per message or per setting
// written at start-up shows here.
TEST_F(StartUpLinkTest, StartingUpTakesOnlyTheRequestsItNeeds)
{
    constexpr uint64_t kStartUpRequests = 475;
    const HANDLE program = StartProgram(u"");
    ASSERT_NE(AwaitStarted(program), HWND(0));
    EXPECT_LE(RequestsOf(program), kStartUpRequests);

    PostMessageW(FindWindowW(u"QLTolvar", u"Tolvar"), kMessageExit, 0, 0);
    EXPECT_EQ(AwaitExit(program), 0u);
}
