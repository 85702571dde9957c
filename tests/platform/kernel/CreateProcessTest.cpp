/*
 * Tests starting, opening, querying and ending processes on the emulated device. CreateProcessW
 * turns the image name into a device path; where a host file exists there it is run as a host
 * program, otherwise the start is recorded and the process counts as ended at once. The tests
 * compare three views of the outcome: the process handle, the device's own table, which keeps
 * ended processes, and a toolhelp snapshot, which lists running ones. Handles from Launch belong
 * to the fixture, which terminates and closes them after the test, so a test closes just the
 * thread handle and handles it opened itself.
 */
#include "support/BoundedWait.h"
#include "support/DeviceTest.h"
#include "support/ProcessList.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceOptions.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/toolhelp/toolhelp.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::ProcessRecord;

class CreateProcessTest : public DeviceTest {
protected:
    void TearDown() override
    {
        // A program a test left running must not outlive it.
        for (const HANDLE process : started_) {
            // The result is ignored because the call fails for a process that has already ended;
            // the wait below then succeeds straight away.
            TerminateProcess(process, 1);
            EXPECT_EQ(AwaitObject(process), WAIT_OBJECT_0) << "a terminated program ends";
            CloseHandle(process);
        }
        DeviceTest::TearDown();
    }

    // Installs a host program (a shell script) as the device file at path.
    void Install(std::u16string_view path, std::string_view script) const
    {
        WriteHostFile(path, script);
        // The host refuses to execute a file without the execute permission, which a freshly
        // written file lacks.
        std::filesystem::permissions(Host(path), std::filesystem::perms::owner_all);
    }

    // Starts path; the process handle stays the fixture's until the test
    // ends.
    PROCESS_INFORMATION Launch(std::u16string_view path, std::u16string commandLine = u"")
    {
        // commandLine is taken by value because CreateProcessW wants a writable buffer. The 0xFF
        // fill keeps fields the call leaves out from passing as valid zeros.
        PROCESS_INFORMATION info;
        std::memset(&info, 0xFF, sizeof info);
        const std::u16string image(path);
        EXPECT_TRUE(CreateProcessW(image.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, nullptr, &info));
        started_.push_back(info.hProcess);
        return info;
    }

    // Gives STILL_ACTIVE while the process runs. The sentinel stays in the result if the call
    // fails to write a code.
    static DWORD ExitCode(HANDLE process)
    {
        DWORD code = 0xdeadbeef;
        EXPECT_TRUE(GetExitCodeProcess(process, &code));
        return code;
    }

    // Unlike Snapshot, this includes processes that have ended; the newest start is the last
    // record.
    std::vector<ProcessRecord> Table() { return ListedProcesses(); }

    // The names of the processes a snapshot lists.
    static std::vector<std::u16string> Snapshot()
    {
        std::vector<std::u16string> names;
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        // Process32FirstW requires dwSize to be set beforehand, as it tells the call which layout
        // the caller has.
        PROCESSENTRY32W entry{.dwSize = kProcessEntry32Size};
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
            names.emplace_back(entry.szExeFile);
        CloseToolhelp32Snapshot(snapshot);
        return names;
    }

    // Process handles from Launch, closed in TearDown. A test must not close them itself, or the
    // handle would be used there after its end.
    std::vector<HANDLE> started_;
};

} // namespace

TEST_F(CreateProcessTest, ProgramWithoutHostProgramIsRecordedAsStartedAndEndsAtOnce)
{
    // No file is installed under this path, so there is nothing for the host to run.
    const PROCESS_INFORMATION info = Launch(u"\\Windows\\calendar.exe", u"-today 2026");
    EXPECT_NE(info.hProcess, 0u);
    EXPECT_EQ(info.hProcess & 1, 0u);
    EXPECT_NE(info.hThread, info.hProcess);
    EXPECT_NE(info.dwProcessId, GetCurrentProcessId());
    // With a timeout of 0 the wait does not block, so both handles must be signalled by the time
    // CreateProcessW returns.
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(info.hProcess), 0u);
    EXPECT_TRUE(CloseHandle(info.hThread));

    // The record stays in the table after the end and is marked as not running.
    const ProcessRecord last = Table().back();
    EXPECT_EQ(last.id, info.dwProcessId);
    EXPECT_EQ(last.parentId, GetCurrentProcessId());
    EXPECT_EQ(last.modulePath, u"\\Windows\\calendar.exe");
    EXPECT_EQ(last.commandLine, u"-today 2026");
    EXPECT_FALSE(last.running);
    // The one name left is that of the calling process itself.
    EXPECT_EQ(Snapshot(), std::vector<std::u16string>{u"Tolvar.exe"}) << "an ended process is not listed";
}

TEST_F(CreateProcessTest, NameWithoutFolderIsAProgramOfTheWindowsFolder)
{
    const struct {
        const char* name;
        std::u16string_view image;
        std::u16string_view modulePath;
    } cases[] = {
        {.name = "bare name", .image = u"poutlook", .modulePath = u"\\Windows\\poutlook.exe"},
        {.name = "with extension", .image = u"pword.exe", .modulePath = u"\\Windows\\pword.exe"},
        {.name = "other extension", .image = u"ctlpnl.cpl", .modulePath = u"\\Windows\\ctlpnl.cpl"},
        {.name = "full path",
         .image = u"\\Program Files\\Tolvar\\Tolvar.exe",
         .modulePath = u"\\Program Files\\Tolvar\\Tolvar.exe"},
        {.name = "full path without extension",
         .image = u"\\Program Files\\Tolvar\\Tolvar",
         .modulePath = u"\\Program Files\\Tolvar\\Tolvar.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string image(c.image);
        // The command line and the process information may both be null; the first is then
        // recorded as empty.
        ASSERT_TRUE(CreateProcessW(image.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   nullptr, nullptr));
        EXPECT_EQ(Table().back().modulePath, c.modulePath);
        EXPECT_EQ(Table().back().commandLine, u"");
    }
}

TEST_F(CreateProcessTest, HostProgramRunsWithItsCommandLineAndModulePathAndReportsItsExitCode)
{
    // The script writes the module path, command line and process id it finds in its environment
    // to a file in the device root, where the test can read them back, and then exits with 7.
    Install(u"\\Program Files\\Probe\\probe.exe",
            "#!/bin/sh\n"
            "printf '%s|%s|%s' \"$TOLVAR_MODULE_PATH\" \"$TOLVAR_COMMAND_LINE\" \"$TOLVAR_PROCESS_ID\" "
            "> \"$TOLVAR_DEVICE_ROOT/seen.txt\"\n"
            "exit 7\n");
    // The path differs in case from the installed one: the lookup ignores case, but the program is
    // told the path as the caller spelled it.
    const PROCESS_INFORMATION info = Launch(u"\\program files\\PROBE\\probe.exe", u"-alarm \"Team meeting\"");

    ASSERT_EQ(AwaitObject(info.hProcess), WAIT_OBJECT_0) << "the program ends";
    EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(info.hProcess), 7u);
    EXPECT_EQ(ReadHostFile(u"\\seen.txt"), "\\program files\\PROBE\\probe.exe|-alarm \"Team meeting\"|" +
                                               std::to_string(info.dwProcessId));
    CloseHandle(info.hThread);
}

TEST_F(CreateProcessTest, RunningProgramIsListedUntilTerminatedWithTheCodeGiven)
{
    // With exec the shell becomes the sleep, so terminating the process ends the sleep too and
    // leaves no child behind. The 60 seconds are far longer than the test needs.
    Install(u"\\Windows\\waiter.exe", "#!/bin/sh\nexec sleep 60\n");
    const PROCESS_INFORMATION info = Launch(u"waiter");
    EXPECT_EQ(ExitCode(info.hProcess), STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
    EXPECT_EQ(Snapshot(), (std::vector<std::u16string>{u"Tolvar.exe", u"waiter.exe"}));

    // This is a second handle to the same process. Ending the process through it must show on the
    // first one as well.
    const HANDLE opened = OpenProcess(0, FALSE, info.dwProcessId);
    ASSERT_NE(opened, 0u);
    EXPECT_NE(opened, info.hProcess);
    EXPECT_EQ(ExitCode(opened), STILL_ACTIVE);

    // The sentinel checks that a successful TerminateProcess leaves the last error alone.
    SetLastError(0xdeadbeef);
    EXPECT_TRUE(TerminateProcess(opened, 42));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    ASSERT_EQ(AwaitObject(info.hProcess), WAIT_OBJECT_0) << "the program ends";
    EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0) << "every handle to the process is signalled";
    EXPECT_EQ(ExitCode(info.hProcess), 42u);
    EXPECT_EQ(ExitCode(opened), 42u);
    EXPECT_EQ(Snapshot(), std::vector<std::u16string>{u"Tolvar.exe"});

    // Once ended, the process can be neither terminated nor opened by its id, although its old
    // handles still gave the exit code above.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(TerminateProcess(opened, 43)) << "it has ended";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(OpenProcess(0, FALSE, info.dwProcessId), 0u) << "an ended process cannot be opened";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(CloseHandle(opened));
    EXPECT_TRUE(CloseHandle(info.hThread));
}

TEST_F(CreateProcessTest, RefusedStartLeavesTheProcessInformationAlone)
{
    // The file may be executed but is neither a script nor a binary, so the start gets as far as
    // the host and fails there.
    WriteHostFile(u"\\Windows\\broken.exe", "not a program of this host");
    std::filesystem::permissions(Host(u"\\Windows\\broken.exe"), std::filesystem::perms::owner_all);
    const struct {
        const char* name;
        const WCHAR* image;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {.name = "no image", .image = nullptr, .flags = 0, .error = ERROR_INVALID_PARAMETER},
        {.name = "empty image", .image = u"", .flags = 0, .error = ERROR_INVALID_PARAMETER},
        {.name = "suspended", .image = u"calc", .flags = CREATE_SUSPENDED, .error = ERROR_NOT_SUPPORTED},
        {.name = "debugged", .image = u"calc", .flags = DEBUG_PROCESS, .error = ERROR_NOT_SUPPORTED},
        {.name = "host cannot run it", .image = u"broken", .flags = 0, .error = ERROR_BAD_EXE_FORMAT},
    };
    // A refused start must add no record, in contrast to a program that merely has no host file,
    // which is recorded.
    const size_t before = Table().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PROCESS_INFORMATION info;
        // Fields that still read 0xFFFFFFFF afterwards prove that the failed call did not touch
        // the structure.
        std::memset(&info, 0xFF, sizeof info);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(CreateProcessW(c.image, nullptr, nullptr, nullptr, FALSE, c.flags, nullptr, nullptr,
                                    nullptr, &info));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(info.hProcess, 0xFFFFFFFFu);
        EXPECT_EQ(info.dwProcessId, 0xFFFFFFFFu);
    }
    EXPECT_EQ(Table().size(), before) << "nothing was recorded as started";
}

TEST_F(CreateProcessTest, ProcessFunctionsRefuseWhatIsNoProcess)
{
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // These are the null handle, a number that is no open handle, and an open handle of another
    // kind; the error is the same for the three.
    for (const HANDLE handle : {HANDLE(0), HANDLE(0x1234), event}) {
        SCOPED_TRACE(handle);
        DWORD code = 0xdeadbeef;
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(GetExitCodeProcess(handle, &code));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(code, 0xdeadbeefu);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(TerminateProcess(handle, 1));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    // The event was created unsignalled, so a TerminateProcess that took it for a process and
    // signalled it would show here.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "the event was left alone";
    CloseHandle(event);

    SetLastError(0xdeadbeef);
    EXPECT_EQ(OpenProcess(0, FALSE, 0x7FFFFFF0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0xdeadbeef);
    // The process is valid here, so the error comes from the missing output pointer.
    EXPECT_FALSE(GetExitCodeProcess(GetCurrentProcess(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(CreateProcessTest, CallerIsStillActiveThroughItsPseudoHandleAndItsOwnHandle)
{
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(GetCurrentProcess(), &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // Opening the caller by its id gives a real handle, which has to be closed, unlike the pseudo
    // handle.
    const HANDLE self = OpenProcess(0, FALSE, GetCurrentProcessId());
    ASSERT_NE(self, 0u);
    EXPECT_EQ(WaitForSingleObject(self, 0), WAIT_TIMEOUT);
    EXPECT_EQ(ExitCode(self), STILL_ACTIVE);
    EXPECT_TRUE(CloseHandle(self));
    EXPECT_FALSE(CloseHandle(GetCurrentProcess())) << "the pseudo handle is no handle of the table";
}

TEST_F(CreateProcessTest, CommandLineIsTheOneTheDeviceStartedTheProcessWith)
{
    EXPECT_EQ(std::u16string(GetCommandLineW()), u"") << "a process started on its own has none";
    // The restart gives the process a new command line, which must arrive with its quotes and
    // spaces unchanged.
    RestartDevice(u"-alarm 17 \"Dentist\"");
    EXPECT_EQ(std::u16string(GetCommandLineW()), u"-alarm 17 \"Dentist\"");
}
