#include "platform/notify/notify.h"
#include "platform/windows/message.h"
#include "probe/ProbeMessages.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class DevicectlTest : public LinkedDeviceTest {};

TEST_F(DevicectlTest, ListsProcessesAndWindowsAndMessagesAWindow)
{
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
    EXPECT_NE(windows.find(std::string(handle + 2) + " process"), std::string::npos) << windows;
    EXPECT_NE(windows.find("ProbeWindow \"Probe\""), std::string::npos) << windows;

    EXPECT_EQ(Devicectl({"send", handle, std::to_string(kDouble), "21"}),
              (std::pair<int, std::string>{0, "42\n"}));
    EXPECT_EQ(Devicectl({"post", handle, std::to_string(kPosted), "5", "6"}).first, 0);
    EXPECT_EQ(probe.ReadLine(), "posted 5 6");
    EXPECT_EQ(Devicectl({"send", "0x7ffffff0", "1"}).first, 1) << "no such window";
    EXPECT_EQ(Devicectl({"send", handle}).first, 2) << "a message number is needed";
}

TEST_F(DevicectlTest, ListsNotificationsAndRaisesTheWakeUpEvent)
{
    CE_NOTIFICATION_TRIGGER trigger{.dwSize = kCeNotificationTriggerSize,
                                    .dwType = CNT_EVENT,
                                    .dwEvent = NOTIFICATION_EVENT_WAKEUP,
                                    .lpszApplication = const_cast<WCHAR*>(u"\\Windows\\TolvarNotify.exe"),
                                    .lpszArguments = const_cast<WCHAR*>(u"-wake")};
    const HANDLE handle = CeSetUserNotificationEx(0, &trigger, nullptr);
    ASSERT_NE(handle, 0u);
    char expected[96];
    std::snprintf(expected, sizeof expected, "%08x event 11 \"\\Windows\\TolvarNotify.exe\" \"-wake\"\n",
                  handle);
    EXPECT_EQ(Devicectl({"notifications"}), (std::pair<int, std::string>{0, expected}));

    EXPECT_EQ(Devicectl({"raise-event", "11"}).first, 0);
    const std::string processes = Devicectl({"ps"}).second;
    EXPECT_NE(processes.find("exit 0 \\Windows\\TolvarNotify.exe -wake"), std::string::npos) << processes;
    EXPECT_EQ(Devicectl({"raise-event"}).first, 2);
}

} // namespace

namespace {

TEST_F(DevicectlTest, ASecondDeviceServiceForTheSameRootRefusesToStart)
{
    EXPECT_EQ(Run({TOLVAR_SIMDEVICE, "--root", root_.string()}).first, 1);
    EXPECT_EQ(Devicectl({"clock"}).first, 0) << "the first service still serves the root";
}

} // namespace
