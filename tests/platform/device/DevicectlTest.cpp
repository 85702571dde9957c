/*
 * Runs the command-line tool against a linked device and checks its output, its exit codes and the
 * effect on the device. The commands covered reach from windows, processes, registry and
 * notifications to radios, network, contacts, speed dial and the call log, and include files of
 * commands run as one. Effects are confirmed by a second command, by the platform calls in the
 * test process or by a probe program that reports what its window receives. Through most tests
 * runs one rule: code 1 means that the device refused or the thing is not there, code 2 that the
 * command was typed wrongly.
 */
#include "platform/device/DeviceLink.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/device/NetworkService.h"
#include "platform/device/ProcessIntro.h"
#include "platform/device/local/LocalProcesses.h"
#include "platform/device/wire/FrameSocket.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/device/wire/WireReader.h"
#include "platform/kernel/time.h"
#include "platform/notify/notify.h"
#include "platform/toolhelp/toolhelp.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "probe/ProbeMessages.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"

#include "ConnectionFromAnotherProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

class DevicectlTest : public LinkedDeviceTest {};

// The format must take exactly one unsigned number. Its longest result here is ten characters, 0x
// and eight digits, so 16 bytes are enough.
std::string Hex(const char* format, unsigned number)
{
    char text[16];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

TEST_F(DevicectlTest, ListsProcessesAndWindowsAndMessagesAWindow)
{
    // The probe prints its window handle once it is ready, so reading that line also waits until
    // there is a window to talk to.
    Program probe = Start({TOLVAR_PROBE_DIR "/window_probe", "serve"});
    unsigned window = 0;
    ASSERT_EQ(std::sscanf(probe.ReadLine().c_str(), "ready %x", &window), 1);
    char handle[16];
    std::snprintf(handle, sizeof handle, "0x%08x", window);

    const auto [psCode, processes] = Devicectl({"ps"});
    EXPECT_EQ(psCode, 0);
    EXPECT_NE(processes.find("running \\Program Files\\Tolvar\\Tolvar.exe"), std::string::npos) << processes;

    const auto [windowsCode, windows] = Devicectl({"windows"});
    EXPECT_EQ(windowsCode, 0);
    // Skips the first two characters of the handle, because the tool lists handles as eight hex
    // digits without 0x.
    EXPECT_NE(windows.find(std::string(handle + 2) + " process"), std::string::npos) << windows;
    EXPECT_NE(windows.find("ProbeWindow \"Probe\""), std::string::npos) << windows;

    // A sent message prints the window's answer, here 21 doubled to 42. A posted one has no
    // answer, so its arrival is seen in the line the probe prints.
    EXPECT_EQ(Devicectl({"send", handle, std::to_string(kDouble), "21"}),
              (std::pair<int, std::string>{0, "42\n"}));
    EXPECT_EQ(Devicectl({"post", handle, std::to_string(kPosted), "5", "6"}).first, 0);
    EXPECT_EQ(probe.ReadLine(), "posted 5 6");
    EXPECT_EQ(Devicectl({"send", "0x7ffffff0", "1"}).first, 1) << "no such window";
    EXPECT_EQ(Devicectl({"send", handle}).first, 2) << "a message number is needed";
}

TEST_F(DevicectlTest, WindowsTooManyToListFailSayingWhy)
{
    const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"Long"};
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    // Titles each of which travels in a frame, and together do not.
    const std::u16string title(platform::wire::kMaxFrameSize / 2 / 3 + 1024, u'x');
    // Each title takes about a third of a frame plus 2048 bytes, as a character has two bytes. Two
    // of them still fit in one frame and the third goes over it.
    std::vector<HWND> windows;
    for (int i = 0; i < 3; ++i) {
        windows.push_back(CreateWindowExW(0, u"Long", title.c_str(), 0, 0, 0, 10, 10, 0, 0, 0, nullptr));
        ASSERT_NE(windows.back(), 0u);
    }
    // Goes through a shell so that 2>&1 puts the error text into the captured output. The root is
    // quoted in case its path contains spaces.
    const std::string withErrors =
        std::string(TOLVAR_DEVICECTL) + " --root '" + root_.string() + "' windows 2>&1";
    EXPECT_EQ(Run({"/bin/sh", "-c", withErrors}),
              (std::pair<int, std::string>{
                  1, "devicectl: the list of windows is too long for the device to send\n"}));

    // With one long title gone the list fits again, which shows that the failure was about size
    // and left the service working.
    ASSERT_TRUE(DestroyWindow(windows.back()));
    const auto [code, listing] = Devicectl({"windows"});
    EXPECT_EQ(code, 0);
    EXPECT_NE(listing.find("Long"), std::string::npos) << "the rest are listed";
}

TEST_F(DevicectlTest, TakesAHandleAsListedAndOtherNumbersAsDecimalUnlessTheyStartWith0x)
{
    Program probe = Start({TOLVAR_PROBE_DIR "/window_probe", "serve"});
    unsigned window = 0;
    ASSERT_EQ(std::sscanf(probe.ReadLine().c_str(), "ready %x", &window), 1);
    // Eight hex digits without a prefix, exactly as the windows command prints a handle, so that a
    // handle can be copied from the listing into a command.
    const std::string listed = Hex("%08x", window);
    const std::string posted = std::to_string(kPosted);

    // Handles are read as hex with or without 0x. Other numbers are decimal unless they carry the
    // prefix: 010 is 10, 0x10 is 16 and 0X1f is 31. The last argument may be negative, and
    // arguments left out count as 0.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* received;
    } taken[] = {
        {.name = "as listed, a leading zero decimal",
         .arguments = {listed, posted, "010", "0x10"},
         .received = "posted 10 16"},
        {.name = "0x before the handle and the message",
         .arguments = {"0x" + listed, Hex("0x%x", kPosted), "0X1f", "-5"},
         .received = "posted 31 -5"},
        {.name = "the handle without its leading zeros",
         .arguments = {Hex("%x", window), posted},
         .received = "posted 0 0"},
    };
    for (const auto& row : taken) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> command{"post"};
        command.insert(command.end(), row.arguments.begin(), row.arguments.end());
        // Only a post that was taken is waited for.
        ASSERT_EQ(Devicectl(command).first, 0);
        EXPECT_EQ(probe.ReadLine(), row.received);
    }

    // Each row spoils one number of an otherwise good command. 4294967296 is 2 to the power of 32,
    // one more than a message number can hold; -1 is refused in this place although -5 was
    // accepted in the one after it.
    const struct {
        const char* name;
        std::vector<std::string> command;
    } refused[] = {
        {.name = "no digits after 0x", .command = {"post", "0x", posted}},
        {.name = "a handle with more after it", .command = {"post", listed + "g", posted}},
        {.name = "a message with more after it", .command = {"post", listed, posted + "x"}},
        {.name = "a message out of range", .command = {"post", listed, "4294967296"}},
        {.name = "a negative wParam", .command = {"post", listed, posted, "-1"}},
        {.name = "a sign after 0x", .command = {"post", listed, posted, "0", "0x-5"}},
        {.name = "a time-out with a unit",
         .command = {"send", listed, std::to_string(kDouble), "1", "0", "5s"}},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Devicectl(row.command), (std::pair<int, std::string>{2, ""}));
    }
    // Posted messages arrive in order, so had a refused command been posted after all, its line
    // would be read here instead of 7 and 8.
    ASSERT_EQ(Devicectl({"post", listed, posted, "7", "8"}).first, 0);
    EXPECT_EQ(probe.ReadLine(), "posted 7 8") << "no refused command reached the window";
}

TEST_F(DevicectlTest, EveryCommandReadsItsNumbersWholeAndDecimalUnlessTheyStartWith0x)
{
    const std::string key = "HKEY_CURRENT_USER\\Numbers";
    // The dump shows numbers in decimal, so 010 is seen to be ten and 0x10 sixteen. The value 16
    // written last is what the check after the refused commands expects to find.
    for (const auto& [typed, stored] : {std::pair{"010", "\"v\"=dword:10\n"}, {"0x10", "\"v\"=dword:16\n"}}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(Devicectl({"reg", "set", key, "v", "dword", typed}).first, 0);
        const std::string dump = Devicectl({"reg", "dump", key}).second;
        EXPECT_NE(dump.find(stored), std::string::npos) << dump;
    }
    // The tick count must later be exactly the same, which works because the device's clock stands
    // still until it is advanced.
    const DWORD ticks = GetTickCount();
    FILETIME time{};
    GetSystemTimeAsFileTime(&time);

    // Each command ends up with text that is not wholly a number or a time: letters after the
    // digits, a bare 0x, or a Z after the seconds. Reading just the leading part would let them
    // through.
    const std::vector<std::string> refused[] = {
        {"reg", "set", key, "v", "dword", "12abc"},
        {"clock", "advance", "10ms"},
        {"clock", "set", "2030-01-01T00:00:00Z"},
        {"raise-event", "11x"},
        {"tap", "0x", "2"},
        {"call", "answer", "0xcall"},
    };
    for (const auto& command : refused) {
        SCOPED_TRACE(command[0] + " " + command.back());
        EXPECT_EQ(Devicectl(command).first, 2);
    }
    const std::string dump = Devicectl({"reg", "dump", key}).second;
    EXPECT_NE(dump.find("\"v\"=dword:16\n"), std::string::npos)
        << "the refused value was not written: " << dump;
    EXPECT_EQ(GetTickCount(), ticks) << "nor was the clock moved";
    FILETIME after{};
    GetSystemTimeAsFileTime(&after);
    // The high half changes about every 430 seconds, being 2 to the power of 32 steps of 100 ns,
    // so a jump to 2030 would be seen in it.
    EXPECT_EQ(after.dwHighDateTime, time.dwHighDateTime) << "nor set";
}

TEST_F(DevicectlTest, DeletesARegistryValueOrAKeyWithEverythingBelowIt)
{
    const std::string key = "HKEY_LOCAL_MACHINE\\Software\\Notes";
    ASSERT_EQ(Devicectl({"reg", "set", key, "FileDest", "sz", "\\Storage"}).first, 0);
    ASSERT_EQ(Devicectl({"reg", "set", key, "Kept", "dword", "1"}).first, 0);
    // Makes a key below the first one, to show that deleting one value leaves it alone and that
    // deleting the parent key takes it along.
    ASSERT_EQ(Devicectl({"reg", "set", key + "\\Below", "v", "dword", "2"}).first, 0);

    EXPECT_EQ(Devicectl({"reg", "del", key, "FileDest"}).first, 0);
    // The dump prints the key with its remaining value first and then the key below it under its
    // full path.
    EXPECT_EQ(Devicectl({"reg", "dump", key}).second,
              "[" + key + "]\n\"Kept\"=dword:1\n[" + key + "\\Below]\n\"v\"=dword:2\n");
    EXPECT_EQ(Devicectl({"reg", "del", key, "FileDest"}).first, 1) << "a value that is not there";
    EXPECT_EQ(Devicectl({"reg", "del", "HKEY_LOCAL_MACHINE"}).first, 2) << "a root stays";

    EXPECT_EQ(Devicectl({"reg", "del", key}).first, 0);
    EXPECT_EQ(Devicectl({"reg", "dump", key}).first, 1);
    EXPECT_EQ(Devicectl({"reg", "del", key}).first, 1);
}

TEST_F(DevicectlTest, ListsNotificationsAndRaisesTheWakeUpEvent)
{
    // The trigger's text fields point to writable characters, so the literals need a const_cast.
    CE_NOTIFICATION_TRIGGER trigger{.dwSize = kCeNotificationTriggerSize,
                                    .dwType = CNT_EVENT,
                                    .dwEvent = NOTIFICATION_EVENT_WAKEUP,
                                    .lpszApplication = const_cast<WCHAR*>(u"\\Windows\\TolvarNotify.exe"),
                                    .lpszArguments = const_cast<WCHAR*>(u"-wake")};
    const HANDLE handle = CeSetUserNotificationEx(0, &trigger, nullptr);
    ASSERT_NE(handle, 0u);
    char expected[96];
    // The listing starts with the handle as eight hex digits and gives the event as a decimal
    // number, 11 for the wake-up event, which raise-event takes as well.
    std::snprintf(expected, sizeof expected, "%08x event 11 \"\\Windows\\TolvarNotify.exe\" \"-wake\"\n",
                  handle);
    EXPECT_EQ(Devicectl({"notifications"}), (std::pair<int, std::string>{0, expected}));

    EXPECT_EQ(Devicectl({"raise-event", "11"}).first, 0);
    // There is no wait in between: the program must already be listed as ended with code 0, so
    // raise-event has to return only after the program it started has finished.
    const std::string processes = Devicectl({"ps"}).second;
    EXPECT_NE(processes.find("exit 0 \\Windows\\TolvarNotify.exe -wake"), std::string::npos) << processes;
    EXPECT_EQ(Devicectl({"raise-event"}).first, 2);
}

TEST_F(DevicectlTest, FiresANotificationByTheIdItLists)
{
    // Due a year ahead, so the notification cannot go off by itself during the test and only the
    // fire command can start the program.
    SYSTEMTIME due{};
    GetLocalTime(&due);
    ++due.wYear;
    CE_NOTIFICATION_TRIGGER trigger{.dwSize = kCeNotificationTriggerSize,
                                    .dwType = CNT_TIME,
                                    .lpszApplication = const_cast<WCHAR*>(u"\\Windows\\TolvarNotify.exe"),
                                    .lpszArguments = const_cast<WCHAR*>(u"-rmc"),
                                    .stStartTime = due,
                                    .stEndTime = due};
    const HANDLE handle = CeSetUserNotificationEx(0, &trigger, nullptr);
    ASSERT_NE(handle, 0u);
    const std::string listed = Devicectl({"notifications"}).second;
    // The id is the listing's first word. It must equal the handle the call returned, so that what
    // the tool prints can be given back to it.
    const std::string id = listed.substr(0, listed.find(' '));
    ASSERT_EQ(id, Hex("%08x", handle)) << listed;

    EXPECT_EQ(Devicectl({"notifications", "fire", id}).first, 0);

    const std::string processes = Devicectl({"ps"}).second;
    EXPECT_NE(processes.find("exit 0 \\Windows\\TolvarNotify.exe -rmc"), std::string::npos) << processes;
    EXPECT_EQ(Devicectl({"notifications"}).second, "") << "a timed notification goes off once";
    EXPECT_EQ(Devicectl({"notifications", "fire", id}).first, 1) << "it is gone";
    EXPECT_EQ(Devicectl({"notifications", "fire", "id"}).first, 2);
    EXPECT_EQ(Devicectl({"notifications", "fire"}).first, 2);
}

} // namespace

namespace {

TEST_F(DevicectlTest, AProcessListTooLongForAFrameFailsWhereverItIsAsked)
{
    using namespace platform::wire;
    // Processes with the longest texts the platform allows, more of them than
    // one frame holds.
    const std::u16string folder = u"\\Windows\\";
    // Written by hand as a wire message, because the test needs many processes known to the
    // service and not many real programs. Every connection below sends the same one.
    WireWriter hello = ServiceMessage(SessionCall::Hello);
    // The folder's length is taken off, so that the whole path has MAX_PATH - 1 characters and
    // leaves room for a terminator; the command line is filled up in the same way. The trailing
    // run of p is how these records are recognized later.
    hello.U32(1)
        .Text(folder + std::u16string(MAX_PATH - 1 - folder.size(), u'p'))
        .Text(std::u16string(platform::kMaxCommandLine - 1, u'c'))
        .U32(0);
    // Answered on threads of their own, so asked all at once; the service
    // serves only so many connections, and fewer from one host process, so
    // each comes from a process of its own and the latest ended processes,
    // which it keeps listing, make up the rest.
    auto link = [this, &hello](size_t count) {
        // Works in two passes: it sends every greeting first and then collects the answers. The
        // sockets are returned because the service counts each process as running for as long as
        // its connection is open.
        std::vector<FrameSocket> linked;
        for (size_t i = 0; i < count; ++i) {
            auto connection = ConnectFromAnotherProcess(platform::DeviceLink::SocketPath(root_));
            EXPECT_TRUE(connection && connection->Send(hello.data()));
            if (connection)
                linked.push_back(std::move(*connection));
        }
        for (FrameSocket& connection : linked) {
            const auto answer = connection.Receive();
            // If no answer came the reader gets an empty span, so reading the status fails and is
            // reported instead of using a missing buffer. The span points into answer, which lives
            // until the end of this round.
            WireReader welcome(answer ? std::span<const uint8_t>(*answer) : std::span<const uint8_t>());
            uint32_t status = 0;
            EXPECT_TRUE(welcome.U32(status) && status == ERROR_SUCCESS);
        }
        return linked;
    };
    const size_t ended = platform::LocalProcesses::kKeptEnded;
    // The returned sockets are not kept, so they close at the end of this statement and these
    // processes turn into ended ones, as many as the service keeps listing.
    link(ended);
    // Their connections must have gone, for the bound's sake.
    ASSERT_TRUE(AwaitCondition([this, ended] {
        std::vector<platform::ProcessRecord> listed;
        device().processes().service().List(listed);
        // Counts only ended records whose path has the filler at its end, so other processes that
        // ended on the device are left out.
        return size_t(std::count_if(listed.begin(), listed.end(), [](const platform::ProcessRecord& process) {
                   return !process.running && process.modulePath.ends_with(u"ppp");
               })) == ended;
    }));
    // The division tells how many greetings fill a frame, and 2 more are sure to overflow it; the
    // ended records already listed are taken off. If a frame held 60 and 16 had ended, 60 + 2 - 16
    // = 46 live connections would be opened.
    std::vector<FrameSocket> linked = link(kMaxFrameSize / hello.data().size() + 2 - ended);
    // The expectations inside the lambda note a failure but do not stop the test, so it is stopped
    // here if too few processes were linked.
    ASSERT_FALSE(HasFailure());

    EXPECT_EQ(Devicectl({"ps"}), (std::pair<int, std::string>{1, ""}));
    // Cleared so that the error checked below must come from the snapshot call. A program asking
    // for the process list meets the same limit as the tool, in the form of a Windows error.
    SetLastError(0);
    EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);

    // Closes all the connections. The service then drops all but its latest ended processes, and
    // the list fits into a frame again, which takes a moment and is waited for.
    linked.clear();
    EXPECT_TRUE(AwaitCondition([this] {
        std::vector<platform::ProcessRecord> listed;
        return device().processes().service().List(listed) == ERROR_SUCCESS;
    })) << "once they have gone, only their latest ends are kept";
}

TEST_F(DevicectlTest, ASecondDeviceServiceForTheSameRootRefusesToStart)
{
    // Run returns only when the second service has exited, so a service that started and kept
    // running would hang the test here and not just fail it.
    EXPECT_EQ(Run({TOLVAR_SIMDEVICE, "--root", root_.string()}).first, 1);
    EXPECT_EQ(Devicectl({"clock"}).first, 0) << "the first service still serves the root";
}

} // namespace

namespace {

TEST_F(DevicectlTest, ShowsAndSetsTheRadiosTheDataConnectionTheNetworkAndTheBluetoothTray)
{
    // The state a device starts with. The commands that follow change three of the five lines, and
    // the second listing shows that phone and registration stayed as they were.
    EXPECT_EQ(Devicectl({"radio"}),
              (std::pair<int, std::string>{
                  0, "wifi off\nphone on\nbluetooth off\nequipment 5\nregistration registered\n"}));
    EXPECT_EQ(Devicectl({"radio", "wifi", "unloaded"}).first, 0);
    EXPECT_EQ(Devicectl({"radio", "bluetooth", "discoverable"}).first, 0);
    EXPECT_EQ(Devicectl({"radio", "equipment", "1"}).first, 0);
    EXPECT_EQ(
        Devicectl({"radio"}),
        (std::pair<int, std::string>{
            0, "wifi unloaded\nphone on\nbluetooth discoverable\nequipment 1\nregistration registered\n"}));
    EXPECT_EQ(Devicectl({"radio", "bluetooth", "unloaded"}).first, 2) << "only Wi-Fi has a driver to load";
    EXPECT_EQ(Devicectl({"radio", "phone", "off"}).first, 2);

    EXPECT_EQ(Devicectl({"data"}),
              (std::pair<int, std::string>{0, "available down holders 0 number ~GPRS!internet\n"}));
    EXPECT_EQ(Devicectl({"data", "number", "*99#"}).first, 0);
    EXPECT_EQ(Devicectl({"data", "up"}).first, 0);
    // Once brought up, the connection is listed as up and cached although nobody holds it, so the
    // holder count stays 0.
    EXPECT_EQ(Devicectl({"data"}),
              (std::pair<int, std::string>{0, "available up cached holders 0 number *99#\n"}));
    // Losing availability also takes the connection down and ends its cached state, but the number
    // that was set is kept.
    EXPECT_EQ(Devicectl({"data", "unavailable"}).first, 0);
    EXPECT_EQ(Devicectl({"data"}),
              (std::pair<int, std::string>{0, "unavailable down holders 0 number *99#\n"}));
    EXPECT_EQ(Devicectl({"data", "up"}).first, 1) << "no path";

    EXPECT_EQ(Devicectl({"net", "offline"}).first, 0);
    EXPECT_EQ(Devicectl({"net", "host", "news.example.test", "127.0.0.1:8080"}).first, 0);
    EXPECT_EQ(Devicectl({"net", "host", "other.test", "8080"}).first, 2) << "an address and a port";
    EXPECT_EQ(Devicectl({"net"}),
              (std::pair<int, std::string>{0, "offline\nhost news.example.test 127.0.0.1:8080\n"}));
    std::u16string endpoint;
    // Asked in another case than it was set, the name must still be found, and it resolves even
    // though the network was put offline above.
    EXPECT_EQ(device().network().Resolve(u"NEWS.example.test", endpoint), ERROR_SUCCESS);
    EXPECT_EQ(endpoint, u"127.0.0.1:8080");
    // Naming a host without an endpoint removes its entry; the network stays offline.
    EXPECT_EQ(Devicectl({"net", "host", "news.example.test"}).first, 0);
    EXPECT_EQ(Devicectl({"net"}), (std::pair<int, std::string>{0, "offline\n"}));

    EXPECT_EQ(Devicectl({"bttray", "on"}).first, 0);
    EXPECT_NE(FindWindowW(u"WCE_BTTRAY", nullptr), 0u) << "in every process of the device";
    EXPECT_EQ(Devicectl({"bttray"}), (std::pair<int, std::string>{0, "on\n"}));
    EXPECT_EQ(Devicectl({"bttray", "off"}).first, 0);
    EXPECT_EQ(FindWindowW(u"WCE_BTTRAY", nullptr), 0u);
}

// Adds a command file to the fixture. One test has at most one such file at a time, as each call
// writes over the one before.
class DevicectlRunTest : public LinkedDeviceTest {
protected:
    // A command file with the text, removed when the test ends.
    std::string CommandFile(const std::string& text)
    {
        // The process id in the name keeps test processes that run side by side from using the
        // same file.
        file_ = std::filesystem::temp_directory_path() / ("devicectl-run-" + std::to_string(getpid()));
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is handed to the tool.
        std::ofstream(file_) << text;
        return file_.string();
    }
    void TearDown() override
    {
        // A test that wrote no file leaves the path empty, and removing it then does nothing.
        std::filesystem::remove(file_);
        LinkedDeviceTest::TearDown();
    }

private:
    std::filesystem::path file_;
};

TEST_F(DevicectlRunTest, RunsEachLineAsTheCommandItsQuotedWordsMake)
{
    const std::string file = CommandFile("# a sample book\n"
                                         "\n"
                                         "category add Family\n"
                                         "  contact add first=Ada last=\"Byron King\" categories=Family\n"
                                         "contact add 'company=Dunn & Daughters' notes=\"Say \\\"hi\\\"\"\n"
                                         "contact add first=Grace\\ B last=Hopper\r\n"
                                         "contact list\n");
    const auto [code, output] = Devicectl({"run", file});
    ASSERT_EQ(code, 0) << output;
    // Each command prints as it would alone: the ids the adds print, then the
    // listing.
    EXPECT_EQ(output, "0x80000001\n0x80000002\n0x80000003\n"
                      "0x80000001 fileas=Byron King, Ada first=Ada last=Byron King categories=Family\n"
                      "0x80000002 fileas=Dunn & Daughters company=Dunn & Daughters notes=Say \"hi\"\n"
                      "0x80000003 fileas=Hopper, Grace B first=Grace B last=Hopper\n");
}

TEST_F(DevicectlRunTest, StopsAtTheFirstCommandThatFailsWithItsCode)
{
    // The second line fails in four ways: a contact that is not there (1), an unknown field, a
    // quote left open and a run inside a run (2 each). The first line has taken effect by then and
    // is not undone, and the third must not be reached.
    const struct {
        const char* text;
        int code;
        const char* contacts;
    } cases[] = {
        {"contact add first=Ada\ncontact del 0x80000009\ncontact add first=Bea\n", 1, "Ada"},
        {"contact add first=Ada\ncontact add nickname=Bea\ncontact add first=Cy\n", 2, "Ada"},
        {"contact add first=Ada\ncontact add first=\"Bea\ncontact add first=Cy\n", 2, "Ada"},
        {"contact add first=Ada\nrun other\ncontact add first=Cy\n", 2, "Ada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Devicectl({"run", CommandFile(c.text)}).first, c.code);
        const std::string listing = Devicectl({"contact", "list"}).second;
        EXPECT_NE(listing.find(std::string("first=") + c.contacts), std::string::npos) << listing;
        EXPECT_EQ(listing.find("first=Cy"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("first=Bea"), std::string::npos) << listing;
        // Takes the id from the start of the listing and deletes the one contact left over, so
        // that the next case begins with an empty list.
        const std::string id = listing.substr(0, listing.find(' '));
        ASSERT_EQ(Devicectl({"contact", "del", id}).first, 0);
    }
    // A file that cannot be opened is a failure with 1, while leaving out the file name is wrong
    // usage with 2.
    EXPECT_EQ(Devicectl({"run", "/nonexistent/commands"}).first, 1);
    EXPECT_EQ(Devicectl({"run"}).first, 2);
}

TEST_F(DevicectlRunTest, ReadsStandardInputForADash)
{
    // The words after the script become $0 and $1, so the tool's path and the root reach the shell
    // without being quoted into the script. The shell's printf turns the \n sequences into real
    // line ends.
    const auto [code, output] =
        Run({"/bin/sh", "-c", "printf 'contact add first=Ada\\ncontact list\\n' | \"$0\" --root \"$1\" run -",
             TOLVAR_DEVICECTL, root_.string()});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(output, "0x80000001\n0x80000001 fileas=Ada first=Ada\n");
}

} // namespace

TEST_F(DevicectlTest, WritesTheSpeedDialListAsTheContactsApplicationDoes)
{
    const auto [addCode, added] = Devicectl({"contact", "add", "last=Byron", "mobile=+44 20", "car=0777"});
    ASSERT_EQ(addCode, 0);
    // The command prints the new id followed by a line end, which has to go before the id can be
    // used as an argument.
    const std::string id = added.substr(0, added.find('\n'));

    ASSERT_EQ(Devicectl({"speeddial", "set", "2", id, "car"}).first, 0);
    ASSERT_EQ(Devicectl({"speeddial", "voicemail", "+49171"}).first, 0);
    ASSERT_EQ(Devicectl({"speeddial", "set", "2", id, "mobile"}).first, 0) << "in place of the key's entry";
    // Key 2 appears once, with the number set last, and is listed ahead of the voicemail entry on
    // key 1, so the listing is not in ascending order of keys.
    EXPECT_EQ(Devicectl({"speeddial", "list"}),
              std::make_pair(0, "2 contact " + id + " mobile\n1 voicemail +49171\n"));

    ASSERT_EQ(Devicectl({"speeddial", "del", "2"}).first, 0);
    EXPECT_EQ(Devicectl({"speeddial", "list"}), std::make_pair(0, std::string("1 voicemail +49171\n")));
    EXPECT_EQ(Devicectl({"speeddial", "del", "2"}).first, 1) << "it is gone";
    EXPECT_EQ(Devicectl({"speeddial", "set", "3", "0x80000077", "mobile"}).first, 1) << "no such contact";
    // Key 100 is a proper number and the contact exists, so this is a refusal with code 1 and not
    // wrong usage.
    EXPECT_EQ(Devicectl({"speeddial", "set", "100", id, "mobile"}).first, 1) << "the list's keys end at 99";

    for (const std::vector<std::string>& wrong :
         std::vector<std::vector<std::string>>{{"speeddial", "set", "3", id, "first"},
                                               {"speeddial", "set", "3", id},
                                               {"speeddial", "set", "three", id, "mobile"},
                                               {"speeddial", "del", "x"},
                                               {"speeddial", "list", "all"},
                                               {"speeddial"}}) {
        // The last row has just one word, so the second may only be read when it is there.
        SCOPED_TRACE(wrong.size() > 1 ? wrong[1] : wrong[0]);
        EXPECT_EQ(Devicectl(wrong).first, 2);
    }
}

TEST_F(DevicectlTest, WritesContactsAndCategoriesAndDumpsTheStore)
{
    const auto picture =
        std::filesystem::temp_directory_path() / ("devicectl-picture-" + std::to_string(getpid()));
    {
        // The inner block closes the stream, so the four bytes are written out before the tool
        // opens the picture.
        std::ofstream out(picture, std::ios::binary);
        out << "JPEG";
    }
    const auto [addCode, added] =
        Devicectl({"contact", "add", "first=Ada", "last=Byron", "mobile=+44 20", "birthday=1815-12-10",
                   "categories=Family, Friends", "picture=" + picture.string()});
    // Removed straight after the add: the listing and the dump below still report 4 bytes, so the
    // store must have its own copy of the picture.
    std::filesystem::remove(picture);
    ASSERT_EQ(addCode, 0);
    const std::string id = added.substr(0, added.find('\n'));
    EXPECT_EQ(id, "0x80000001");
    // Changing the last name leaves the file-as text at Byron, Ada, since it is worked out when a
    // contact is added. An empty value does not drop the field; the listing still has mobile= with
    // nothing after it.
    ASSERT_EQ(Devicectl({"contact", "set", id, "last=Lovelace", "mobile="}).first, 0);
    EXPECT_EQ(Devicectl({"contact", "list"}),
              std::make_pair(0, id + " fileas=Byron, Ada first=Ada last=Lovelace mobile= birthday=1815-12-10 "
                                     "categories=Family, Friends picture=4 bytes\n"));
    // A new contact is filed as the contacts object model files it, unless
    // the command names its file-as text.
    const struct {
        std::vector<std::string> fields;
        std::string fileAs;
    } filed[] = {
        {{"first=Grace", "middle=B", "last=Hopper"}, "Hopper, Grace B"},
        {{"first=Grace"}, "Grace"},
        {{"company=Harbour Taxi", "work=+1555"}, "Harbour Taxi"},
        {{"fileas=Amazing Grace", "first=Grace", "last=Hopper"}, "Amazing Grace"},
    };
    // Each contact is deleted again at the end of its round, so the listings stay short and the
    // store holds only the first contact when the category checks begin.
    for (const auto& c : filed) {
        std::vector<std::string> command{"contact", "add"};
        command.insert(command.end(), c.fields.begin(), c.fields.end());
        const auto [code, other] = Devicectl(command);
        ASSERT_EQ(code, 0);
        const std::string otherId = other.substr(0, other.find('\n'));
        // The blank after the expected text marks its end. Without it, a search for fileas=Grace
        // would also be satisfied by a longer text such as Grace B.
        EXPECT_NE(Devicectl({"contact", "list"}).second.find(otherId + " fileas=" + c.fileAs + " "),
                  std::string::npos)
            << c.fileAs;
        ASSERT_EQ(Devicectl({"contact", "del", otherId}).first, 0);
    }

    // Adding the contact has already made Family and Friends, with the ids 1 and 2, so Work gets
    // 3. Renaming keeps id 2 and deleting Family does not renumber the others, which leaves 2 and
    // 3.
    ASSERT_EQ(Devicectl({"category", "add", "Work"}).first, 0);
    ASSERT_EQ(Devicectl({"category", "rename", "Friends", "Neighbours"}).first, 0);
    ASSERT_EQ(Devicectl({"category", "del", "Family"}).first, 0);
    EXPECT_EQ(Devicectl({"category", "list"}), std::make_pair(0, std::string("2 Neighbours\n3 Work\n")));
    EXPECT_EQ(Devicectl({"category", "add", "Work"}).first, 1) << "a name is there once";
    EXPECT_EQ(Devicectl({"category", "del", "Family"}).first, 1);

    const std::string dump = Devicectl({"store", "dump"}).second;
    EXPECT_NE(dump.find("\"contacts\"\n  record "), std::string::npos) << dump;
    // The low half of a property's number goes with the kind of its value: 001F for text, here the
    // changed last name, and 0064 for the stream with the picture.
    EXPECT_NE(dump.find("    0x0084001F text \"Lovelace\"\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("    0x00FF0064 stream 4 bytes\n"), std::string::npos) << dump;

    ASSERT_EQ(Devicectl({"contact", "del", id}).first, 0);
    EXPECT_EQ(Devicectl({"contact", "list"}), std::make_pair(0, std::string()));
    EXPECT_EQ(Devicectl({"contact", "del", id}).first, 1) << "it is gone";

    // An unknown field, a date in another order, a bad id, a surplus word, a missing new name and
    // an unknown subcommand. Each row has at least two words, which the trace needs.
    for (const std::vector<std::string>& wrong :
         std::vector<std::vector<std::string>>{{"contact", "add", "nickname=Ada"},
                                               {"contact", "add", "birthday=10.12.1815"},
                                               {"contact", "set", "0xzz", "first=A"},
                                               {"contact", "list", "all"},
                                               {"category", "rename", "Work"},
                                               {"store", "load"}}) {
        SCOPED_TRACE(wrong[0] + " " + wrong[1] + " " + wrong.back());
        EXPECT_EQ(Devicectl(wrong).first, 2);
    }
}

TEST_F(DevicectlTest, WritesListsAndDropsCallsOfThePlatformsCallLog)
{
    const auto [missedCode, missed] =
        Devicectl({"calllog", "add", "--missed", "5550101", "--start", "2026-01-04T08:30:00"});
    ASSERT_EQ(missedCode, 0);
    // The id without its line end, kept for the comparison with the listing and for deleting the
    // call.
    const std::string missedId = missed.substr(0, missed.find('\n'));
    ASSERT_EQ(Devicectl({"calllog", "add", "--in", "+44 20", "--name", "Ada Byron", "--start",
                         "2026-01-04T09:00:00", "--seconds", "75"})
                  .first,
              0);
    // Moves the clock on by a minute, so the call without a start gets a time that depends on the
    // present and not on the moment the device started.
    AdvanceClock(60000);
    const auto [outCode, out] = Devicectl({"calllog", "add", "--out", "0301234", "--seconds", "30"});
    ASSERT_EQ(outCode, 0);
    const std::string outId = out.substr(0, out.find('\n'));

    const auto [listCode, listing] = Devicectl({"calllog", "list"});
    EXPECT_EQ(listCode, 0);
    // The second call's id was not kept; ids are given out one after another, so it is the third
    // one less 1. The last call has no start, so its 30 seconds end now: at 09:01:00 it must have
    // begun at 09:00:30. A name is printed only where one was given, and a missed call lasts 0
    // seconds.
    EXPECT_EQ(listing, missedId + " missed 5550101 2026-01-04T08:30:00 0\n" +
                           Hex("0x%08X", unsigned(std::stoul(outId, nullptr, 16)) - 1) +
                           " in +44 20 2026-01-04T09:00:00 75 \"Ada Byron\"\n" + outId +
                           " out 0301234 2026-01-05T09:00:30 30\n")
        << "without a start the call ends now";

    ASSERT_EQ(Devicectl({"calllog", "del", missedId}).first, 0);
    EXPECT_EQ(Devicectl({"calllog", "list"}).second.find(missedId), std::string::npos);
    EXPECT_EQ(Devicectl({"calllog", "del", missedId}).first, 1) << "it is gone";

    // An unknown kind of call, options without their value, a time that is no date, a negative
    // length, a bad id and a surplus word. All are refused as wrong usage.
    for (const std::vector<std::string>& wrong :
         std::vector<std::vector<std::string>>{{"calllog", "add", "--lost", "5550101"},
                                               {"calllog", "add", "--in"},
                                               {"calllog", "add", "--in", "1", "--start", "yesterday"},
                                               {"calllog", "add", "--in", "1", "--seconds", "-5"},
                                               {"calllog", "add", "--in", "1", "--name"},
                                               {"calllog", "del", "0xzz"},
                                               {"calllog", "list", "all"}}) {
        SCOPED_TRACE(wrong[1] + " " + wrong.back());
        EXPECT_EQ(Devicectl(wrong).first, 2);
    }
}
