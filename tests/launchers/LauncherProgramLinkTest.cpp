#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"
#include "support/ProcessList.h"
#include "support/ProgramPaths.h"

#include "app/AppSettings.h"
#include "companion/AppPath.h"
#include "companion/MainWindowIdentity.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/device/SoundService.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/notify/NotificationService.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The launchers with the program itself, on a device with its shell and phone
// application, as a user meets them.
namespace {

using platform::ProcessRecord;

class LauncherProgramLinkTest : public LinkedDeviceTest {
protected:
    LauncherProgramLinkTest() : LinkedDeviceTest(Shell::Installed, PhoneApp::Installed) {}

    void PrepareRoot() override
    {
        std::filesystem::copy(TOLVAR_DEVICE_FILES, root_, std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(root_ / "Windows");
        std::filesystem::create_symlink(TOLVAR_PROGRAM, root_ / "Program Files" / "Tolvar" / "Tolvar.exe");
        std::filesystem::create_symlink(TOLVAR_LAUNCH, root_ / "Windows" / "TolvarLaunch.exe");
        std::filesystem::create_symlink(TOLVAR_NOTIFY, root_ / "Windows" / "TolvarNotify.exe");
    }

    void TearDown() override
    {
        if (const HWND main = FindWindowW(u"QLTolvar", u"Tolvar"))
            PostMessageW(main, kMessageExit, 0, 0);
        for (const HANDLE process : started_) {
            EXPECT_TRUE(AwaitEnd(process));
            CloseHandle(process);
        }
        for (const DWORD id : RunningPrograms()) {
            if (const HANDLE program = OpenProcess(0, FALSE, id)) {
                EXPECT_TRUE(AwaitEnd(program)) << "the program ends on its exit message";
                CloseHandle(program);
            }
        }
        LinkedDeviceTest::TearDown();
    }

    HANDLE Start(LPCWSTR program, std::u16string commandLine)
    {
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            nullptr, &started))
            return 0;
        CloseHandle(started.hThread);
        started_.push_back(started.hProcess);
        return started.hProcess;
    }

    // Once the program's start-up is over (the rule event, made last,
    // exists) its main window; 0 when that does not come.
    static HWND AwaitProgramUp()
    {
        HWND main = 0;
        AwaitCondition([&] {
            const HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"EventTolvarSMSFix");
            if (!event)
                return false;
            CloseHandle(event);
            main = FindWindowW(u"QLTolvar", u"Tolvar");
            return true;
        });
        return main;
    }

    static DWORD ExitCode(HANDLE process)
    {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process, &code);
        return code;
    }

    // The ids of the program's copies that run, the test process aside.
    static std::vector<DWORD> RunningPrograms()
    {
        std::vector<DWORD> running;
        for (const ProcessRecord& process : ListedProcesses()) {
            if (process.modulePath == kProgram && process.parentId != 0 && process.running)
                running.push_back(process.id);
        }
        return running;
    }

    // Whether a launcher's notification with these arguments is scheduled.
    bool ReminderScheduled(std::u16string_view arguments)
    {
        std::vector<HANDLE> handles;
        device().notifications().Handles(handles);
        for (const HANDLE handle : handles) {
            platform::NotificationRecord record;
            if (device().notifications().Get(handle, record) == ERROR_SUCCESS &&
                record.application == u"\\Windows\\TolvarNotify.exe" && record.arguments == arguments)
                return true;
        }
        return false;
    }

    // How often the device played file.
    size_t PlaysOf(std::u16string_view file)
    {
        std::vector<platform::SoundPlay> plays;
        EXPECT_EQ(device().sounds().Plays(plays), ERROR_SUCCESS);
        return size_t(std::ranges::count(plays, file, &platform::SoundPlay::file));
    }

    std::vector<HANDLE> started_;
};

TEST_F(LauncherProgramLinkTest, TheLauncherShowsTheHiddenProgram)
{
    Start(kProgram, u"-m");
    const HWND main = AwaitProgramUp();
    ASSERT_NE(main, 0u);
    ASSERT_FALSE(IsWindowVisible(main));

    const HANDLE launcher = Start(kLauncher, u"");
    ASSERT_TRUE(AwaitEnd(launcher));

    EXPECT_EQ(ExitCode(launcher), 0u);
    EXPECT_TRUE(IsWindowVisible(main)) << "on its call-log page";
    EXPECT_EQ(GetForegroundWindow(), main);
    EXPECT_EQ(RunningPrograms().size(), 1u);
}

TEST_F(LauncherProgramLinkTest, TwoLaunchersStartedTogetherLeaveOneProgramRunning)
{
    ASSERT_TRUE(SaveAppPath(u"\\Program Files\\Tolvar"));
    const HANDLE launchers[] = {Start(kLauncher, u""), Start(kLauncher, u"")};
    ASSERT_NE(AwaitProgramUp(), 0u);

    // Each launcher waits on the device's clock for the copy it started;
    // how far the clock goes past that does not matter here.
    EXPECT_TRUE(AwaitCondition([&] {
        AdvanceClock(500);
        return WaitForSingleObject(launchers[0], 0) == WAIT_OBJECT_0 &&
               WaitForSingleObject(launchers[1], 0) == WAIT_OBJECT_0;
    }));

    EXPECT_EQ(ExitCode(launchers[0]), 0u);
    EXPECT_EQ(ExitCode(launchers[1]), 0u);
    // A launcher gives up waiting on the device's clock, which the loop
    // above runs far ahead: the second copy may still be on its way out.
    EXPECT_TRUE(AwaitCondition([] { return RunningPrograms().size() == 1; }));
    EXPECT_NE(FindWindowW(u"QLTolvar", u"Tolvar"), 0u);
}

TEST_F(LauncherProgramLinkTest, AMissedCallIsRemindedThroughTheNotifyLauncher)
{
    constexpr char16_t kSound[] = u"\\remind.wav";
    constexpr uint64_t kIntervalMs = 60000;
    std::ofstream(root_ / "remind.wav") << "a reminder";
    AppSettings& settings = AppSettings::Instance();
    ASSERT_TRUE(settings.Load(kProgramKey, u"Options"));
    settings.SetFlag(SettingsFlag::Reminders, true);
    settings.SetRingMissedCalls(kSound);
    settings.SetIndexInterval(0);
    settings.Save();
    // The sound engine takes a counter of 0 for "never started".
    AdvanceClock(1000);
    Start(kProgram, u"-m");
    ASSERT_NE(AwaitProgramUp(), 0u);

    // The caller gives up before anyone answers: the phone application
    // raises the platform's count.
    ASSERT_EQ(Devicectl({"call", "in", "5550123"}).first, 0);
    ASSERT_TRUE(AwaitPhoneApp([&] { return PlaysOf(u"\\Windows\\Ring.wav") == 1; })) << "it rings";
    ASSERT_EQ(Devicectl({"call", "hangup"}).first, 0);
    ASSERT_TRUE(AwaitCondition([&] { return ReminderScheduled(u"-rmc"); }))
        << "the watch, then the reminder set";
    EXPECT_EQ(PlaysOf(kSound), 0u);

    AdvanceClock(kIntervalMs - 1000);
    EXPECT_TRUE(ReminderScheduled(u"-rmc")) << "not due before its interval";
    EXPECT_EQ(PlaysOf(kSound), 0u);
    // Due: the launcher starts and sends the reminder count, and the program
    // plays.
    AdvanceClock(1000);
    EXPECT_TRUE(AwaitCondition([&] { return PlaysOf(kSound) == 1; }));
    EXPECT_EQ(std::ranges::count_if(ListedProcesses(),
                                    [](const ProcessRecord& process) {
                                        return process.modulePath == u"\\Windows\\TolvarNotify.exe" &&
                                               process.commandLine == u"-rmc";
                                    }),
              1);
    EXPECT_TRUE(AwaitCondition([&] { return ReminderScheduled(u"-rmc"); })) << "the next one is scheduled";
}

} // namespace
