/*
 * Checks how the phone code reaches or starts the program's main window when that window belongs
 * to another process. A probe program stands in for the real one, so what it received comes back
 * through registry values, a named event, a printed line and the device's process list. One test
 * sends to a running probe, one lets the call start the probe from a stored folder, and one boots
 * a device whose start-up folder already holds the shortcut. Where the call waits, the test moves
 * the virtual clock in step with it.
 */
#include "support/LinkedDeviceTest.h"

#include "support/BoundedThread.h"
#include "support/BoundedWait.h"
#include "support/ProcessList.h"

#include "companion/MainWindowIdentity.h"
#include "phone/MainWindowMessages.h"
#include "phone/ShellIntegration.h"
#include "platform/device/Clock.h"
#include "platform/device/DeviceOptions.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/registry/registry.h"
#include "platform/windows/window.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

using platform::ProcessRecord;

const std::string kMainWindowProbe = std::string(TOLVAR_PHONE_PROBE_DIR) + "/main_window_probe";

// A missing key and a missing value both give an empty optional. That compares unequal to any
// number, so an expected 0 cannot be met by a message that never came.
std::optional<DWORD> ProbeValue(LPCWSTR name)
{
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\MainWindowProbe", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG read = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS ? std::optional<DWORD>(value) : std::nullopt;
}

class MainWindowLinkTest : public LinkedDeviceTest {
protected:
    // A program the device started for a test is the service's child and
    // would outlive it, holding on to the test's output.
    void TearDown() override
    {
        for (const ProcessRecord& process : ListedProcesses()) {
            if (process.parentId == 0 || !process.running)
                continue;
            if (const HANDLE handle = OpenProcess(PROCESS_ALL_ACCESS, FALSE, process.id)) {
                TerminateProcess(handle, 0);
                // Termination is awaited before the handle goes and before the base class takes
                // the device down, because the child has to be gone by then.
                EXPECT_EQ(AwaitObject(handle), WAIT_OBJECT_0) << "a terminated program ends";
                CloseHandle(handle);
            }
        }
        LinkedDeviceTest::TearDown();
    }
};

TEST_F(MainWindowLinkTest, ActivatingReachesTheMainWindowOfAnotherProcess)
{
    Program program = Start({kMainWindowProbe});
    const std::string ready = program.ReadLine();
    ASSERT_EQ(ready.substr(0, 6), "ready ");
    // The probe prints its window handle in hex after the six characters of "ready ", so "ready
    // 1a" would give 0x1A.
    const HWND main = HWND(std::strtoul(ready.c_str() + 6, nullptr, 16));

    ActivateMainWindow(kPhoneKeyPageOffset, MessageDelivery::Send);
    EXPECT_EQ(ProbeValue(u"Message"), kMainWindowOpenPage + kPhoneKeyPageOffset)
        << "sent: answered before the call returns";
    EXPECT_EQ(ProbeValue(u"WParam"), 0u);
    EXPECT_EQ(ProbeValue(u"LParam"), 0u);
    // A count of 1 rules out a second delivery, which the last message's values alone would not
    // show.
    EXPECT_EQ(ProbeValue(u"Count"), 1u);
    EXPECT_EQ(GetForegroundWindow(), main);
}

TEST_F(MainWindowLinkTest, AMissingMainWindowIsStartedFromTheStoredFolder)
{
    std::filesystem::create_directories(root_ / "Program Files" / "Tolvar");
    // The link gives the device path a host program to run, so starting Tolvar.exe really runs the
    // probe and a window appears.
    std::filesystem::create_symlink(kMainWindowProbe, root_ / "Program Files" / "Tolvar" / "Tolvar.exe");
    ASSERT_TRUE(SaveAppPath(u"\\Program Files\\Tolvar"));
    // Made before the call and manual-reset, so the program's signal is kept even if it comes
    // before the wait begins.
    const HANDLE up = CreateEventW(nullptr, TRUE, FALSE, u"MainWindowProbeUp");

    // The call blocks on virtual time, so it needs a thread of its own while this one moves the
    // clock.
    BoundedThread caller([] { ActivateMainWindow(kPhoneKeyPageOffset, MessageDelivery::Send); });
    EXPECT_EQ(AwaitObject(up), WAIT_OBJECT_0) << "the started program is up";
    // The program keeps running, so the caller waits out its 5 s for it to
    // end, then gives it half a second more.
    platform::Clock& clock = device().clock();
    // The clock may move only once the caller waits for this very deadline. Moved sooner, the
    // caller would count its 5000 ms from the later time and stay blocked. The second deadline is
    // counted from the new time, 5500 ms after the first reading in all.
    ASSERT_TRUE(clock.AwaitWaiterUntil(clock.Ticks() + 5000));
    AdvanceClock(5000);
    ASSERT_TRUE(clock.AwaitWaiterUntil(clock.Ticks() + 500));
    AdvanceClock(500);
    caller.Join();
    CloseHandle(up);

    EXPECT_EQ(ProbeValue(u"Message"), kMainWindowOpenPage + kPhoneKeyPageOffset);
    const HWND main = FindWindowW(u"QLTolvar", u"Tolvar");
    EXPECT_NE(main, 0u);
    EXPECT_EQ(GetForegroundWindow(), main);
    int starts = 0;
    for (const ProcessRecord& process : ListedProcesses()) {
        // The test process itself has the program's path as well.
        if (process.modulePath == u"\\Program Files\\Tolvar\\Tolvar.exe" &&
            process.id != GetCurrentProcessId()) {
            ++starts;
            // An empty command line tells this start from the shell's, which passes "-m".
            EXPECT_EQ(process.commandLine, u"");
        }
    }
    EXPECT_EQ(starts, 1);
}

// A device whose start-up folder holds the program's shortcut, made by the
// program on the device before it boots this time.
class StartupShortcutBootTest : public LinkedDeviceTest {
protected:
    StartupShortcutBootTest() : LinkedDeviceTest(Shell::Installed) {}

    // Runs a short-lived device on the same root, so the shortcut is written by the program's own
    // code. That device must stop before the fixture boots its own, which then finds the shortcut
    // on disk.
    void PrepareRoot() override
    {
        std::filesystem::create_directories(root_ / "Windows" / "StartUp");
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
        CreateStartupShortcut(true, u"\\Program Files\\Tolvar");
        platform::Device::Stop();
        // A file with the right extension and no shortcut in it. The boot has to get past it and
        // still start the real one.
        std::ofstream(root_ / "Windows" / "StartUp" / "broken.lnk") << "no shortcut";
    }
};

TEST_F(StartupShortcutBootTest, TheBootedDeviceStartsTheProgramHidden)
{
    std::optional<ProcessRecord> program;
    for (const ProcessRecord& process : ListedProcesses()) {
        // The test process itself has the program's path as well.
        if (process.modulePath == u"\\Program Files\\Tolvar\\Tolvar.exe" &&
            process.id != GetCurrentProcessId()) {
            // Checked before the assignment, so a second matching process fails here instead of
            // replacing the first unnoticed.
            EXPECT_FALSE(program) << "started once";
            program = process;
        }
    }
    ASSERT_TRUE(program) << "the shell starts the start-up folder's shortcuts as it boots";
    EXPECT_EQ(program->commandLine, u"-m");
    EXPECT_NE(program->parentId, 0u) << "the shell started it";
}

} // namespace
