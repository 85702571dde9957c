/*
 * Runs programs as further processes of a linked device and checks how they start, what they are
 * called, how they end and what remains known of them. Some are launched with CreateProcessW,
 * others are started on the host and link up on their own. The probe program reports through a
 * device file, its output and its exit code, which the tests compare with handles, snapshots and
 * the output of devicectl. Snapshots leave out ended processes, while the device's own list keeps
 * them. Further tests end the service itself and check that its programs go too, and the last one
 * counts requests.
 */
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/kernel/ProcessMemory.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/toolhelp/toolhelp.h"
#include "platform/windows/window.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"
#include "support/ProcessList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const std::string kProcessProbe = TOLVAR_PROBE_DIR "/process_probe";

class ProcessLinkTest : public LinkedDeviceTest {
protected:
    void TearDown() override
    {
        // This setting belongs to the whole test process, and the memory test leaves it on after
        // its last pass.
        platform::ProcessMemory::RefuseOtherProcesses(false);
        // A program the device started for a test that failed half-way must
        // not outlive the device.
        // A test may have stopped the device, which then has nothing left.
        auto& processes = device().processes().service();
        std::vector<platform::ProcessRecord> listed;
        processes.List(listed);
        for (const auto& process : listed) {
            // The test process is in the list too and must not end itself.
            if (process.running && process.id != GetCurrentProcessId())
                processes.Terminate(process.id, 1);
        }
        LinkedDeviceTest::TearDown();
    }

    // Installs the probe as the device program at \Program Files\Probe\probe.exe.
    void InstallProbe() const
    {
        std::filesystem::create_directories(root_ / "Program Files" / "Probe");
        // Throws if the link is already there, so a test may install the probe only once.
        std::filesystem::create_symlink(kProcessProbe, root_ / "Program Files" / "Probe" / "probe.exe");
    }

    // A program that never links stands for one still starting as the
    // service stops: it has no link whose loss would end it.
    DWORD LaunchUnlinked()
    {
        const auto program = root_ / "Program Files" / "Probe" / "unlinked.exe";
        std::filesystem::create_directories(program.parent_path());
        // The exec turns the shell into the sleep, so ending the process leaves no child behind.
        // The stream is a temporary and closes with this statement, before the file is launched.
        std::ofstream(program) << "#!/bin/sh\nexec sleep 600\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        return Launch(u"\\Program Files\\Probe\\unlinked.exe", u"").dwProcessId;
    }

    // CreateProcessW wants a terminated name and a command line it may write to, hence the copy of
    // the view and the parameter taken by value. The caller closes both handles.
    PROCESS_INFORMATION Launch(std::u16string_view image, std::u16string commandLine)
    {
        PROCESS_INFORMATION info{};
        const std::u16string name(image);
        EXPECT_TRUE(CreateProcessW(name.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, nullptr, &info));
        return info;
    }

    static DWORD ExitCode(HANDLE process)
    {
        DWORD code = 0xdeadbeef;
        EXPECT_TRUE(GetExitCodeProcess(process, &code));
        return code;
    }

    struct Listed {
        DWORD id;
        DWORD parent;
        std::u16string name;
        bool operator==(const Listed&) const = default;
    };
    static std::vector<Listed> Snapshot()
    {
        std::vector<Listed> listed;
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32W entry{.dwSize = kProcessEntry32Size};
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
            listed.push_back({entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile});
        CloseToolhelp32Snapshot(snapshot);
        return listed;
    }

    // The name is relative to the device's root on the host and has no leading slash, which would
    // replace the root. A file that does not exist reads as empty text.
    std::string ReadDeviceFile(const std::string& name) const
    {
        std::ifstream in(root_ / name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ProcessLinkTest, InstalledProgramRunsAsAnotherProcessWithItsCommandLineAndWholeExitCode)
{
    InstallProbe();
    const PROCESS_INFORMATION info =
        Launch(u"\\Program Files\\Probe\\probe.exe", u"record \\seen.txt 0x12345");
    ASSERT_NE(info.hProcess, 0u);
    ASSERT_EQ(AwaitObject(info.hProcess), WAIT_OBJECT_0) << "the program ends";
    EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(info.hProcess), 0x12345u) << "more than the 8 bits the host keeps";
    EXPECT_EQ(ReadDeviceFile("seen.txt"), "id " + std::to_string(info.dwProcessId) +
                                              "\nmodule \\Program Files\\Probe\\probe.exe"
                                              "\ncommand record \\seen.txt 0x12345\n");
    // The ended program is missing from the snapshot although its handles are still open.
    EXPECT_EQ(Snapshot(), (std::vector<Listed>{{GetCurrentProcessId(), 0, u"Tolvar.exe"}}))
        << "a process that ended is gone from the device";
    EXPECT_TRUE(CloseHandle(info.hProcess));
    EXPECT_TRUE(CloseHandle(info.hThread));
}

TEST_F(ProcessLinkTest, AWholeExitCodeIsKeptWhetherMainReturnsItOrExitProcessGivesIt)
{
    InstallProbe();
    for (const std::string how : {"return", "exit"}) {
        SCOPED_TRACE(how);
        const PROCESS_INFORMATION info =
            Launch(u"\\Program Files\\Probe\\probe.exe", platform::ToUtf16(how + " -1"));
        ASSERT_NE(info.hProcess, 0u);
        ASSERT_TRUE(AwaitEnd(info.hProcess)) << "the probe ends at once";

        EXPECT_EQ(ExitCode(info.hProcess), DWORD(-1)) << "not the 255 the host keeps of it";
        char line[128];
        // The ps output still lists an ended process, with its parent and its code as an unsigned
        // number: -1 becomes 4294967295.
        std::snprintf(line, sizeof line,
                      "%08x parent %08x exit 4294967295 \\Program Files\\Probe\\probe.exe %s -1\n",
                      unsigned(info.dwProcessId), unsigned(GetCurrentProcessId()), how.c_str());
        const std::string processes = Devicectl({"ps"}).second;
        EXPECT_NE(processes.find(line), std::string::npos) << processes;
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
}

TEST_F(ProcessLinkTest, AProgramStartedFromTheHostGoesByItsOwnName)
{
    // The rows must run in this order: the link made for the second stays in the device's files,
    // and it is what gives the host program its device name.
    const struct {
        const char* name;
        bool installed;
        std::string module;
    } cases[] = {
        {.name = "no device file links to it", .installed = false, .module = "<host>\\process_probe"},
        {.name = "a device file links to it",
         .installed = true,
         .module = "\\Program Files\\Probe\\probe.exe"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.installed)
            InstallProbe();
        ASSERT_EQ(Run({kProcessProbe, "record", "\\seen.txt", "0"}).first, 0);
        const std::string seen = ReadDeviceFile("seen.txt");
        EXPECT_NE(seen.find("\nmodule " + row.module + "\n"), std::string::npos) << seen;

        // Skips the three characters of "id "; the conversion stops at the end of the line.
        const DWORD id = DWORD(std::stoul(seen.substr(3)));
        char line[128];
        std::snprintf(line, sizeof line, "%08x parent 00000000 exit 0 %s\n", unsigned(id),
                      row.module.c_str());
        // The device hears of the end once the process's link has closed,
        // which may come after its host process was reaped.
        std::string processes;
        EXPECT_TRUE(AwaitCondition([&] {
            processes = Devicectl({"ps"}).second;
            return processes.find(line) != std::string::npos;
        })) << processes;
    }
}

TEST_F(ProcessLinkTest, PlatformProgramIsRecordedAsStartedAndEndsAtOnce)
{
    // The test installs no file for this name. The wait of 0 shows that the process has already
    // ended when the launch returns.
    const PROCESS_INFORMATION info = Launch(u"pimg", u"-camera");
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(info.hProcess), 0u);

    const auto started = ListedProcesses();
    const auto found = std::ranges::find(started, info.dwProcessId, &platform::ProcessRecord::id);
    ASSERT_NE(found, started.end());
    EXPECT_EQ(found->modulePath, u"\\Windows\\pimg.exe");
    EXPECT_EQ(found->commandLine, u"-camera");
    EXPECT_EQ(found->parentId, GetCurrentProcessId());
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}

TEST_F(ProcessLinkTest, RunningProgramIsListedUntilTerminated)
{
    InstallProbe();
    const PROCESS_INFORMATION info = Launch(u"\\Program Files\\Probe\\probe.exe", u"hold");
    EXPECT_EQ(ExitCode(info.hProcess), STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
    const auto listed = Snapshot();
    EXPECT_NE(std::ranges::find(listed, Listed{info.dwProcessId, GetCurrentProcessId(), u"probe.exe"}),
              listed.end());

    EXPECT_TRUE(TerminateProcess(info.hProcess, 99));
    ASSERT_EQ(AwaitObject(info.hProcess), WAIT_OBJECT_0) << "the program ends";
    EXPECT_EQ(ExitCode(info.hProcess), 99u);
    SetLastError(0xdeadbeef);
    // The id can no longer be opened even though hProcess still refers to the ended process.
    EXPECT_EQ(OpenProcess(0, FALSE, info.dwProcessId), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}

TEST_F(ProcessLinkTest, AnotherProcessIsReadDirectlyOrThroughTheDevice)
{
    Program probe = Start({kProcessProbe, "hold"});
    const std::string pid = probe.ReadLine();
    const std::string address = probe.ReadLine();
    // Checked before the numbers are cut out, as a line that is too short would make substr throw.
    ASSERT_EQ(pid.substr(0, 4), "pid ");
    ASSERT_EQ(address.substr(0, 8), "address ");
    const DWORD probeId = DWORD(std::stoul(pid.substr(4)));
    // An address in the probe's memory: it is only handed on to ReadProcessMemory and must not be
    // read through here.
    const auto* bytes = reinterpret_cast<const BYTE*>(uintptr_t(std::stoull(address.substr(8), nullptr, 16)));
    const HANDLE process = OpenProcess(0, FALSE, probeId);
    ASSERT_NE(process, 0u);

    // The probe's block has 64 readable bytes and nothing readable right after them. From offset
    // 16 a read of 64 gets 64 - 16 = 48 bytes and is partial; from offset 64 it gets none. The
    // error 0xdeadbeef on success means that the last error is left as it was set.
    const struct {
        const char* name;
        size_t offset;
        DWORD size;
        BOOL result;
        DWORD error;
        DWORD count;
    } cases[] = {
        {.name = "readable", .offset = 0, .size = 64, .result = TRUE, .error = 0xdeadbeef, .count = 64},
        {.name = "partly",
         .offset = 16,
         .size = 64,
         .result = FALSE,
         .error = ERROR_PARTIAL_COPY,
         .count = 48},
        {.name = "unreadable", .offset = 64, .size = 8, .result = FALSE, .error = ERROR_NOACCESS, .count = 0},
    };
    for (const bool direct : {true, false}) {
        // The same cases go both ways: with direct reading refused, the bytes have to come through
        // the device and the results must not differ.
        platform::ProcessMemory::RefuseOtherProcesses(!direct);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (direct ? ", direct" : ", through the device"));
            std::array<BYTE, 64> buffer;
            buffer.fill(0xFF);
            DWORD count = 0xdeadbeef;
            SetLastError(0xdeadbeef);
            EXPECT_EQ(ReadProcessMemory(process, bytes + c.offset, buffer.data(), c.size, &count), c.result);
            EXPECT_EQ(GetLastError(), c.error);
            EXPECT_EQ(count, c.count);
            // Byte n of the block is n times 3, at most 63 * 3 = 189, so it is never mistaken for
            // the 0xFF filling. In the partial case index 0 is 48, index 47 is 189, and from index
            // 48 on the filling must remain.
            for (DWORD i = 0; i < buffer.size(); ++i)
                EXPECT_EQ(buffer[i], i < c.count ? BYTE((c.offset + i) * 3) : 0xFF) << "byte " << i;
        }
    }

    EXPECT_TRUE(TerminateProcess(process, 0x1234)) << "a process that linked up on its own ends itself";
    ASSERT_EQ(AwaitObject(process), WAIT_OBJECT_0) << "the terminated probe ends";
    EXPECT_EQ(ExitCode(process), 0x1234u);
    // The host keeps the low 8 bits of 0x1234, while the device's handle gives the whole code.
    EXPECT_EQ(probe.Wait(), 0x34);
    CloseHandle(process);
}

} // namespace

TEST_F(ProcessLinkTest, ProgramTheDeviceStartedEndsWithTheDevice)
{
    InstallProbe();
    const PROCESS_INFORMATION info = Launch(u"\\Program Files\\Probe\\probe.exe", u"hold");
    const auto listed = ListedProcesses();
    const auto probe = std::ranges::find(listed, info.dwProcessId, &platform::ProcessRecord::id);
    ASSERT_NE(probe, listed.end());
    // The descriptor stands for this very process, even if its number is used again later, and
    // becomes readable when the process ends.
    const int program = int(syscall(SYS_pidfd_open, pid_t(probe->hostProcessId), 0));
    ASSERT_GE(program, 0);
    // The probe writes on the service's output; once it has told its id it
    // has linked to the device, and only then can it lose it.
    EXPECT_EQ(service_.ReadLine(), "pid " + std::to_string(info.dwProcessId));

    // Replacing the service with an empty Program takes the device away without a stop request.
    service_ = Program();

    pollfd ended{.fd = program, .events = POLLIN, .revents = 0};
    // A result of 1 means the descriptor became readable; 0 would mean that 60 seconds passed with
    // the program still running.
    EXPECT_EQ(poll(&ended, 1, 60000), 1) << "the program ends once its device has gone";
    close(program);
}

TEST_F(ProcessLinkTest, ProgramTheDeviceStartedEndsWithTheServiceBeforeItHasLinked)
{
    ASSERT_NE(LaunchUnlinked(), 0u);

    EXPECT_EQ(Devicectl({"stop"}).first, 0);
    EXPECT_EQ(service_.Wait(), 0);
    // The program writes where the service does: that output ends only once
    // both have gone.
    service_.ReadRest();
}

TEST_F(ProcessLinkTest, AServiceTheHostAsksToEndStopsAsDevicectlStopsIt)
{
    ASSERT_NE(LaunchUnlinked(), 0u);

    ASSERT_EQ(kill(service_.pid(), SIGTERM), 0);
    EXPECT_EQ(service_.Wait(), 0) << "the service ends as it does when stopped, not killed";
    // Comes to an end only when nothing holds the output open any more, so the unlinked program
    // must have gone as well.
    service_.ReadRest();
}

TEST_F(ProcessLinkTest, TheServiceCountsTheRequestsItAnswersForEachLinkedProcess)
{
    platform::ProcessService& processes = device().processes().service();
    // Asking is itself a request and so raises the count: from 10, three calls and the next
    // question give 14.
    const auto answered = [&] {
        platform::ProcessRecord self;
        EXPECT_EQ(processes.Find(GetCurrentProcessId(), self), DWORD(ERROR_SUCCESS));
        return self.requests;
    };
    const uint64_t before = answered();
    EXPECT_GT(before, 0u) << "linking up took requests";
    for (int i = 0; i < 3; ++i)
        GetForegroundWindow();
    EXPECT_EQ(answered(), before + 4) << "the three calls and the count's own request";

    platform::ProcessRecord missing;
    missing.requests = 77;
    EXPECT_NE(processes.Find(0x7FFF0000, missing), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(missing.requests, 77u) << "a failed find leaves the record as it was";
}
