/*
 * Sets user notifications from a process linked to a running device service, then moves the
 * virtual clock or raises device events and checks which programs the service started. Set,
 * Handles and LocalTimeIn use the public notification and time calls, while RaiseEvent opens a
 * control connection of its own. StartedByTheDevice picks the service's own starts out of the
 * process list. RestartService replaces the service over the same root, to show what it keeps.
 */
#include "platform/base/errors.h"
#include "platform/device/DeviceOptions.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/device/remote/RemoteNotifications.h"
#include "platform/device/service/DeviceServer.h"
#include "platform/device/wire/NotificationWire.h"
#include "platform/device/wire/SocketChannel.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/time.h"
#include "platform/notify/notify.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"
#include "support/ProcessList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using platform::ProcessRecord;

const std::string kProcessProbe = TOLVAR_PROBE_DIR "/process_probe";
// In milliseconds, the unit AdvanceClock is given.
constexpr uint64_t kMinute = 60 * 1000;

class NotificationLinkTest : public LinkedDeviceTest {
protected:
    // Links the probe built for the host into the device's folders, where it appears as \Program
    // Files\Probe\probe.exe.
    void InstallProbe() const
    {
        std::filesystem::create_directories(root_ / "Program Files" / "Probe");
        std::filesystem::create_symlink(kProcessProbe, root_ / "Program Files" / "Probe" / "probe.exe");
    }

    // Adds the minutes as a FILETIME, so a carry into the next hour or day comes out right.
    // FILETIME counts units of 100 nanoseconds, 10,000,000 to a second, so 60 minutes add
    // 36,000,000,000.
    static SYSTEMTIME LocalTimeIn(uint64_t minutes)
    {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        FILETIME time{};
        SystemTimeToFileTime(&now, &time);
        time = U64ToFileTime(FileTimeToU64(time) + minutes * 60 * 10'000'000);
        SYSTEMTIME then{};
        FileTimeToSystemTime(&time, &then);
        return then;
    }

    // Registers a new notification that runs a program and has no user notice of its own. The
    // start time matters to CNT_TIME and the event to CNT_EVENT, so event callers pass an empty
    // time. The casts are there because the trigger's string fields are not const.
    static HANDLE Set(DWORD type, const WCHAR* program, const WCHAR* arguments, SYSTEMTIME start,
                      DWORD event = 0)
    {
        CE_NOTIFICATION_TRIGGER trigger{.dwSize = kCeNotificationTriggerSize,
                                        .dwType = type,
                                        .dwEvent = event,
                                        .lpszApplication = const_cast<WCHAR*>(program),
                                        .lpszArguments = const_cast<WCHAR*>(arguments),
                                        .stStartTime = start,
                                        .stEndTime = start};
        return CeSetUserNotificationEx(0, &trigger, nullptr);
    }

    static std::vector<HANDLE> Handles()
    {
        HANDLE handles[16];
        DWORD needed = 0;
        EXPECT_TRUE(CeGetUserNotificationHandles(handles, 16, &needed));
        // needed may be larger than the array, so the count is capped at the 16 handles there is
        // room for.
        return {handles, handles + std::min<DWORD>(needed, 16)};
    }

    // The processes the device started by itself: no process is their
    // parent, and they are not this one, which started on its own.
    std::vector<ProcessRecord> StartedByTheDevice()
    {
        auto processes = ListedProcesses();
        std::erase_if(processes, [](const ProcessRecord& process) {
            return process.parentId != 0 || process.id == GetCurrentProcessId();
        });
        return processes;
    }

    // The device's control interface as devicectl reaches it: a connection
    // that never introduced itself.
    DWORD RaiseEvent(DWORD event)
    {
        auto connection = platform::wire::FrameSocket::Connect(platform::DeviceLink::SocketPath(root_));
        EXPECT_TRUE(connection);
        platform::RemoteNotifications control(
            std::make_shared<platform::wire::SocketChannel>(std::move(*connection)));
        return control.RaiseEvent(event, u"");
    }

    // The order matters: this process leaves the old service first, and service_ is emptied before
    // a new one starts on the same root. Waiting for "ready" keeps the reconnect from coming too
    // early, and the link check shows that it really reached the service.
    void RestartService()
    {
        platform::Device::Stop();
        service_ = Program();
        service_ = Start({TOLVAR_SIMDEVICE, "--root", root_.string(), "--virtual-clock"});
        ASSERT_EQ(service_.ReadLine(), "ready");
        platform::Device::Start({.root = root_, .connection = platform::DeviceConnection::ServiceIfRunning});
        ASSERT_TRUE(device().link());
    }
};

TEST_F(NotificationLinkTest, TimedNotificationStartsItsProgramWhenTheDeviceClockReachesIt)
{
    InstallProbe();
    const HANDLE alarm =
        Set(CNT_TIME, u"\\Program Files\\Probe\\probe.exe", u"record \\alarm.txt 5", LocalTimeIn(60));
    ASSERT_NE(alarm, 0u);

    // Stops one second short of the hour, at 3,599,000 ms, to show that the alarm does not go off
    // early. The next advance supplies that second.
    AdvanceClock(60 * kMinute - 1000);
    EXPECT_EQ(Handles(), std::vector<HANDLE>{alarm});
    EXPECT_TRUE(StartedByTheDevice().empty());

    AdvanceClock(1000);
    EXPECT_TRUE(Handles().empty()) << "it has gone off and left";
    const auto started = StartedByTheDevice();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].modulePath, u"\\Program Files\\Probe\\probe.exe");
    EXPECT_EQ(started[0].commandLine, u"record \\alarm.txt 5");

    // The program may have ended already and give no handle, which is not a failure. Its exit code
    // is read from the service's record either way.
    if (const HANDLE running = OpenProcess(0, FALSE, started[0].id)) {
        EXPECT_EQ(AwaitObject(running), WAIT_OBJECT_0) << "the started program ends";
        CloseHandle(running);
    }
    ProcessRecord ended;
    ASSERT_EQ(device().processes().service().Find(started[0].id, ended), ERROR_SUCCESS);
    EXPECT_EQ(ended.exitCode, 5u);
    // The probe wrote this file itself, so it shows the id, module and command line as the started
    // program saw them. It is read only after the wait, when the program has finished writing.
    std::ifstream in(root_ / "alarm.txt");
    std::ostringstream seen;
    seen << in.rdbuf();
    EXPECT_EQ(seen.str(), "id " + std::to_string(started[0].id) +
                              "\nmodule \\Program Files\\Probe\\probe.exe\ncommand record \\alarm.txt 5\n");
}

TEST_F(NotificationLinkTest, EventNotificationGoesOffEachTimeTheDeviceWakesUp)
{
    const HANDLE wakeup = Set(CNT_EVENT, u"\\Windows\\wakeup.exe", u"-wake", {}, NOTIFICATION_EVENT_WAKEUP);
    // Waits for a different event and must not start, which is why exactly two programs are
    // expected below.
    Set(CNT_EVENT, u"\\Windows\\charge.exe", nullptr, {}, NOTIFICATION_EVENT_ON_AC_POWER);

    EXPECT_EQ(RaiseEvent(NOTIFICATION_EVENT_WAKEUP), ERROR_SUCCESS);
    EXPECT_EQ(RaiseEvent(NOTIFICATION_EVENT_WAKEUP), ERROR_SUCCESS);
    EXPECT_EQ(RaiseEvent(0), ERROR_INVALID_PARAMETER);
    // Listed straight after the calls, so the test relies on a start being recorded by the time
    // RaiseEvent returns.
    const auto started = StartedByTheDevice();
    ASSERT_EQ(started.size(), 2u);
    for (const auto& process : started) {
        EXPECT_EQ(process.modulePath, u"\\Windows\\wakeup.exe");
        EXPECT_EQ(process.commandLine, u"-wake");
    }
    // Unlike a timed notification, which leaves once it has gone off, this one is still
    // registered, and first because it was set first.
    EXPECT_EQ(Handles().front(), wakeup) << "it stays for the next time";
}

TEST_F(NotificationLinkTest, NotificationsSurviveARestartOfTheDevice)
{
    const HANDLE alarm = Set(CNT_TIME, u"\\Windows\\alarm.exe", u"-ring", LocalTimeIn(30));
    const HANDLE wakeup = Set(CNT_EVENT, u"\\Windows\\wakeup.exe", nullptr, {}, NOTIFICATION_EVENT_WAKEUP);

    RestartService();
    // The same handle values come back in the same order, so handles a program kept from before
    // the restart still name its notifications.
    EXPECT_EQ(Handles(), (std::vector<HANDLE>{alarm, wakeup}));
    // The alarm time was fixed before the restart, so this also needs the new service's clock not
    // to start behind the old one.
    AdvanceClock(30 * kMinute);
    EXPECT_EQ(Handles(), std::vector<HANDLE>{wakeup});
    const auto started = StartedByTheDevice();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].modulePath + u" " + started[0].commandLine, u"\\Windows\\alarm.exe -ring");
}

} // namespace
