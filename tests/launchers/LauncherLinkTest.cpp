#include "support/BoundedThread.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"
#include "support/ProcessList.h"
#include "support/ProgramPaths.h"

#include "companion/AppPath.h"
#include "companion/MainWindowIdentity.h"
#include "launchers/Launcher.h"
#include "launchers/OptionLauncher.h"
#include "platform/device/Clock.h"
#include "platform/device/DeviceOptions.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/notify/notify.h"
#include "platform/registry/registry.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The launchers on a device, handing their requests to a window of the test
// that stands for the main program and records what reaches it; the program
// they would start is a program of the device the test chooses.
namespace {

using platform::ProcessRecord;

constexpr WCHAR kNotify[] = u"\\Windows\\TolvarNotify.exe";
constexpr WCHAR kProgramFolder[] = u"\\Program Files\\Tolvar";
const std::string kMainWindowProbe = std::string(TOLVAR_PHONE_PROBE_DIR) + "/main_window_probe";

struct Received {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // WM_COPYDATA: the data kind, and the data as UTF-16 units.
    ULONG_PTR kind = 0;
    std::u16string data;
    DWORD bytes = 0;
    bool operator==(const Received&) const = default;
};

void PrintTo(const Received& received, std::ostream* out)
{
    *out << "{" << received.message << ", " << received.wParam << ", " << received.lParam;
    if (received.message == WM_COPYDATA)
        *out << ", kind " << received.kind << ", " << received.data.size() << " units, " << received.bytes
             << " bytes";
    *out << "}";
}

std::vector<Received> g_received;

LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        g_received.push_back(
            {.message = message,
             .wParam = wParam,
             .kind = data.dwData,
             .data = std::u16string(static_cast<const char16_t*>(data.lpData), data.cbData / 2),
             .bytes = data.cbData});
        return 1;
    }
    if (message >= kMainWindowMessageFirst && message <= kMainWindowMessageLast)
        g_received.push_back({.message = message, .wParam = wParam, .lParam = lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

Received CopyData(std::u16string_view link)
{
    std::u16string data(link);
    data.push_back(0);
    return {
        .message = WM_COPYDATA, .kind = kCopyDataPhoneLink, .data = data, .bytes = DWORD(data.size() * 2)};
}

class LauncherLinkTest : public LinkedDeviceTest {
protected:
    void PrepareRoot() override
    {
        std::filesystem::create_directories(root_ / "Windows");
        std::filesystem::create_directories(root_ / "Program Files" / "Tolvar");
        std::filesystem::create_symlink(TOLVAR_LAUNCH, root_ / "Windows" / "TolvarLaunch.exe");
        std::filesystem::create_symlink(TOLVAR_NOTIFY, root_ / "Windows" / "TolvarNotify.exe");
    }

    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        g_received.clear();
        for (LPCWSTR name : {u"QLTolvar", u"Other"}) {
            const WNDCLASSW windowClass{.lpfnWndProc = Record, .lpszClassName = name};
            ASSERT_NE(RegisterClassW(&windowClass), 0);
        }
        other_ = CreateWindowExW(0, u"Other", u"Other", WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_TRUE(SetForegroundWindow(other_));
    }

    // A program started for a test is the service's child and would outlive
    // it.
    void TearDown() override
    {
        for (const ProcessRecord& process : ListedProcesses()) {
            if (process.parentId == 0 || !process.running)
                continue;
            if (const HANDLE handle = OpenProcess(PROCESS_ALL_ACCESS, FALSE, process.id)) {
                TerminateProcess(handle, 0);
                EXPECT_EQ(AwaitObject(handle), WAIT_OBJECT_0) << "a terminated program ends";
                CloseHandle(handle);
            }
        }
        LinkedDeviceTest::TearDown();
    }

    static HWND CreateMainWindow()
    {
        return CreateWindowExW(0, u"QLTolvar", u"Tolvar", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    }

    // Runs a launcher as a process of the device and answers what it sends
    // until it ends: its exit code.
    static DWORD RunLauncher(LPCWSTR launcher, std::u16string commandLine)
    {
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(launcher, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            nullptr, &started)) {
            ADD_FAILURE() << "the launcher does not start";
            return DWORD(-1);
        }
        CloseHandle(started.hThread);
        EXPECT_TRUE(PumpMessagesUntil([&] {
            return WaitForSingleObject(started.hProcess, 0) == WAIT_OBJECT_0;
        })) << "the launcher ends without the clock moving";
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(started.hProcess, &code);
        CloseHandle(started.hProcess);
        return code;
    }

    // How often a launcher started the program, which has no host program
    // here unless a test installs one. The test process goes by the
    // program's path too, but nothing on the device started it.
    static int ProgramStarts()
    {
        int starts = 0;
        for (const ProcessRecord& process : ListedProcesses()) {
            if (process.modulePath == kProgram && process.parentId != 0)
                ++starts;
        }
        return starts;
    }

    static std::optional<std::u16string> StoredAppPath()
    {
        std::u16string path;
        if (!ReadAppPath(path))
            return std::nullopt;
        return path;
    }

    // Links the test process to the device again, as a process going by
    // modulePath: what a launcher run in the test reads as its own path.
    void RelinkAs(std::u16string modulePath)
    {
        platform::Device::Stop();
        platform::Device::Start({.root = root_,
                                 .modulePath = std::move(modulePath),
                                 .connection = platform::DeviceConnection::ServiceIfRunning});
        ASSERT_TRUE(device().link());
    }

    HWND other_ = 0;
};

TEST_F(LauncherLinkTest, TheLauncherSendsTheRunningProgramOneCallLogRequestAndBringsItForward)
{
    const HWND main = CreateMainWindow();

    EXPECT_EQ(RunLauncher(kLauncher, u""), 0u);

    EXPECT_EQ(g_received, (std::vector<Received>{{.message = kMainWindowOpenPage + kCallLogPageOffset}}));
    EXPECT_EQ(GetForegroundWindow(), main);
    EXPECT_EQ(ProgramStarts(), 0);
}

TEST_F(LauncherLinkTest, TheNotificationLauncherForwardsEachCommandLineToTheRunningProgram)
{
    const std::u16string longWord(32000, u'x');
    const std::u16string longLink = u"tel:" + std::u16string(32000, u'5');
    const struct {
        const char* name;
        std::u16string commandLine;
        std::vector<Received> received;
        bool forward;
    } cases[] = {
        {.name = "wake-up",
         .commandLine = u"-wakeup",
         .received = {{.message = kMessageWakeUp}},
         .forward = false},
        {.name = "missed calls",
         .commandLine = u"-rmc",
         .received = {{.message = kMessageReminderCount, .wParam = kReminderMissedCalls}},
         .forward = false},
        {.name = "unread messages",
         .commandLine = u"-rum",
         .received = {{.message = kMessageReminderCount, .wParam = kReminderUnreadMessages}},
         .forward = false},
        {.name = "a phone link up to its comma",
         .commandLine = u"-n -url tel:123,456",
         .received = {CopyData(u"tel:123")},
         .forward = true},
        {.name = "-n alone", .commandLine = u"-n", .received = {}, .forward = true},
        {.name = "no command line",
         .commandLine = u"",
         .received = {{.message = kMainWindowOpenPage + kPhoneKeyPageOffset}},
         .forward = true},
        {.name = "a time-out too long to wait",
         .commandLine = u"-timeout 60000",
         .received = {},
         .forward = true},
        {.name = "no time-out", .commandLine = u"-timeout 0", .received = {}, .forward = true},
        {.name = "a negative time-out", .commandLine = u"-timeout -3000", .received = {}, .forward = true},
        {.name = "a reminder word with more",
         .commandLine = u"-rmc " + longWord,
         .received = {},
         .forward = true},
        {.name = "a very long word", .commandLine = longWord, .received = {}, .forward = true},
        {.name = "a very long link",
         .commandLine = u"-n -url " + longLink,
         .received = {CopyData(longLink)},
         .forward = true},
    };
    const HWND main = CreateMainWindow();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        g_received.clear();
        ASSERT_TRUE(SetForegroundWindow(other_));

        EXPECT_EQ(RunLauncher(kNotify, row.commandLine), 0u);

        EXPECT_EQ(g_received, row.received);
        EXPECT_EQ(GetForegroundWindow(), row.forward ? main : other_);
    }
    EXPECT_EQ(ProgramStarts(), 0);
}

TEST_F(LauncherLinkTest, WakeUpAndRemindersReachOnlyARunningProgramAndNeverStartIt)
{
    ASSERT_TRUE(SaveAppPath(kProgramFolder));
    for (const std::u16string commandLine : {u"-wakeup", u"-rmc", u"-rum"}) {
        SCOPED_TRACE(std::string(commandLine.begin(), commandLine.end()));
        EXPECT_EQ(RunLauncher(kNotify, commandLine), 0u);
    }
    EXPECT_EQ(ProgramStarts(), 0);
    EXPECT_EQ(GetForegroundWindow(), other_);
}

TEST_F(LauncherLinkTest, AFiredWakeUpNotificationReachesTheProgramAsTheWakeUpMessage)
{
    CreateMainWindow();
    // The wake-up notification as the program schedules it.
    CE_NOTIFICATION_TRIGGER trigger{.dwSize = kCeNotificationTriggerSize,
                                    .dwType = CNT_EVENT,
                                    .dwEvent = NOTIFICATION_EVENT_WAKEUP,
                                    .lpszApplication = const_cast<WCHAR*>(kNotify),
                                    .lpszArguments = const_cast<WCHAR*>(u"-wakeup")};
    ASSERT_NE(CeSetUserNotificationEx(0, &trigger, nullptr), 0u);
    const std::string listed = Devicectl({"notifications"}).second;

    ASSERT_EQ(Devicectl({"notifications", "fire", listed.substr(0, listed.find(' '))}).first, 0) << listed;

    EXPECT_TRUE(PumpMessagesUntil([] { return !g_received.empty(); }));
    EXPECT_EQ(g_received, (std::vector<Received>{{.message = kMessageWakeUp}}));
}

// The launchers' waits run here, in the test process, so that the test knows
// when they wait on the device's clock.
TEST_F(LauncherLinkTest, AFirstStartRecordsTheLaunchersFolderAndWaitsUpTo5500MsForTheProgramItStarts)
{
    std::filesystem::create_symlink(kMainWindowProbe, root_ / "Program Files" / "Tolvar" / "Tolvar.exe");
    RelinkAs(u"\\Program Files\\Tolvar\\TolvarLaunch.exe");
    const HANDLE up = CreateEventW(nullptr, TRUE, FALSE, u"MainWindowProbeUp");
    std::atomic<bool> done = false;

    BoundedThread launcher([&] {
        EXPECT_EQ(LauncherMain(0, 0, nullptr, SW_SHOW), 0);
        done = true;
    });
    EXPECT_EQ(AwaitObject(up), WAIT_OBJECT_0) << "the program starts";
    EXPECT_EQ(StoredAppPath(), std::u16string(kProgramFolder)) << "before it starts the program";
    // The program runs on, so the launcher waits out 5 s for it to end and
    // then gives it half a second more; the launcher counts among the
    // waiters until it runs again after the first advance.
    platform::Clock& clock = device().clock();
    ASSERT_TRUE(clock.AwaitWaiters(1));
    const uint64_t waits = clock.WaitsStarted();
    AdvanceClock(4999);
    EXPECT_FALSE(done);
    AdvanceClock(1);
    ASSERT_TRUE(clock.AwaitWaitsStarted(waits + 1));
    AdvanceClock(499);
    EXPECT_FALSE(done);
    AdvanceClock(1);
    launcher.Join();
    CloseHandle(up);

    EXPECT_EQ(ProgramStarts(), 1);
    HKEY probe = 0;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\MainWindowProbe", 0, 0, &probe), ERROR_SUCCESS)
        << "nothing is sent to a program just started";
}

TEST_F(LauncherLinkTest, AModulePathWithoutABackslashRecordsAnEmptyFolderAndStartsNothing)
{
    RelinkAs(u"TolvarLaunch.exe");

    EXPECT_EQ(LauncherMain(0, 0, nullptr, SW_SHOW), 0);

    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProgramKey.data(), 0, 0, &key), ERROR_SUCCESS);
    WCHAR stored[8] = u"sentinl";
    DWORD size = sizeof stored;
    EXPECT_EQ(RegQueryValueExW(key, u"sAppPath", nullptr, nullptr, reinterpret_cast<BYTE*>(stored), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(std::u16string_view(stored), u"");
    EXPECT_EQ(ProgramStarts(), 0);
}

TEST_F(LauncherLinkTest, ATimeOutOf3000MsWaitsThatLongAndThenStartsTheProgramWithoutAMessage)
{
    ASSERT_TRUE(SaveAppPath(kProgramFolder));
    std::atomic<bool> done = false;
    WCHAR commandLine[] = u"-timeout 3000";

    BoundedThread launcher([&] {
        EXPECT_EQ(OptionLauncherMain(0, 0, commandLine, SW_SHOW), 0);
        done = true;
    });
    platform::Clock& clock = device().clock();
    ASSERT_TRUE(clock.AwaitWaiters(1));
    AdvanceClock(2999);
    EXPECT_EQ(ProgramStarts(), 0);
    EXPECT_FALSE(done);
    const uint64_t waits = clock.WaitsStarted();
    AdvanceClock(1);
    // The program has no host program here and ends at once: the launcher
    // gives it half a second for its window, then looks once more a second
    // later.
    ASSERT_TRUE(clock.AwaitWaitsStarted(waits + 1));
    EXPECT_EQ(ProgramStarts(), 1);
    AdvanceClock(500);
    ASSERT_TRUE(clock.AwaitWaitsStarted(waits + 2));
    AdvanceClock(1000);
    launcher.Join();

    EXPECT_EQ(ProgramStarts(), 1);
    EXPECT_TRUE(g_received.empty());
    EXPECT_EQ(GetForegroundWindow(), other_) << "no window came";
}

} // namespace
