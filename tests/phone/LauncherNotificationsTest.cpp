/*
 * Checks the functions that set, find and clear the launcher's notifications against the
 * platform's own notification store. The tests set event and timed notifications, list what is
 * stored with Handles and unpack an entry with Read to compare its type, event, texts and start
 * time. The last test moves the clock past a reminder's time and looks for the process it starts.
 * The counts hold only if the store is empty when a test begins.
 */
#include "support/DeviceTest.h"
#include "support/ProcessList.h"

#include "phone/LauncherNotifications.h"
#include "phone/MainWindowMessages.h"
#include "platform/base/errors.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/kernel/time.h"
#include "platform/notify/notify.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr WCHAR kOther[] = u"\\Windows\\Other.exe";

// A copy of the stored trigger that owns its texts. An empty optional stands for a null pointer in
// the trigger, which is not the same as an empty text.
struct Trigger {
    DWORD type = 0;
    DWORD event = 0;
    std::optional<std::u16string> application;
    std::optional<std::u16string> arguments;
    SYSTEMTIME start{};
};

class LauncherNotificationsTest : public DeviceTest {
protected:
    static std::vector<HANDLE> Handles()
    {
        DWORD count = 0;
        // The first call has no buffer and just asks for the number of handles; the second fills a
        // vector of that size. With no notifications the second call is left out.
        CeGetUserNotificationHandles(nullptr, 0, &count);
        std::vector<HANDLE> handles(count);
        if (count) {
            EXPECT_TRUE(CeGetUserNotificationHandles(handles.data(), count, &count));
        }
        return handles;
    }

    static Trigger Read(HANDLE handle)
    {
        DWORD size = 0;
        // The size is asked for first, as it depends on the texts stored with the notification.
        CeGetUserNotification(handle, 0, &size, nullptr);
        std::vector<BYTE> buffer(size);
        EXPECT_TRUE(CeGetUserNotification(handle, size, &size, buffer.data()));
        const auto* header = reinterpret_cast<const CE_NOTIFICATION_INFO_HEADER*>(buffer.data());
        const CE_NOTIFICATION_TRIGGER& trigger = *header->pcent;
        EXPECT_EQ(trigger.dwSize, kCeNotificationTriggerSize);
        EXPECT_EQ(header->pceun, nullptr) << "nothing is asked of the user";
        auto text = [](const WCHAR* value) {
            return value ? std::optional<std::u16string>(value) : std::nullopt;
        };
        // The trigger and its texts are reached through pointers that are good only while the
        // buffer lives, so all of it is copied before the return.
        return {trigger.dwType, trigger.dwEvent, text(trigger.lpszApplication), text(trigger.lpszArguments),
                trigger.stStartTime};
    }

    static SYSTEMTIME InAnHour()
    {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        now.wHour = WORD((now.wHour + 1) % 24);
        now.wMilliseconds = 0;
        return now;
    }
};

TEST_F(LauncherNotificationsTest, ASecondScheduleWakeupAddsNothing)
{
    ScheduleWakeup();
    ScheduleWakeup();
    const auto handles = Handles();
    ASSERT_EQ(handles.size(), 1u);
    const Trigger trigger = Read(handles[0]);
    EXPECT_EQ(trigger.type, CNT_EVENT);
    EXPECT_EQ(trigger.event, NOTIFICATION_EVENT_WAKEUP);
    EXPECT_EQ(trigger.application, u"\\Windows\\TolvarNotify.exe");
    EXPECT_EQ(trigger.arguments, u"-wakeup");
}

TEST_F(LauncherNotificationsTest, AWakeupOfTheLauncherWithOtherArgumentsCountsToo)
{
    // The wakeup already there differs in its arguments alone. The count of 1 shows that
    // ScheduleWakeup looks for the event and the application and does not compare arguments.
    ASSERT_TRUE(AddEventNotification(NOTIFICATION_EVENT_WAKEUP, kLauncherPath, u"-old"));
    ScheduleWakeup();
    EXPECT_EQ(Handles().size(), 1u);
}

TEST_F(LauncherNotificationsTest, ClearWakeupRemovesEveryWakeupOfTheLauncherAndNothingElse)
{
    // Of the five notifications set here, the two launcher wakeups must go, whatever their
    // arguments. The other three each differ in one respect: another application, another event,
    // or a time in place of an event.
    ASSERT_TRUE(AddEventNotification(NOTIFICATION_EVENT_WAKEUP, kLauncherPath, u"-wakeup"));
    ASSERT_TRUE(AddEventNotification(NOTIFICATION_EVENT_WAKEUP, kLauncherPath, u"-old"));
    ASSERT_TRUE(AddEventNotification(NOTIFICATION_EVENT_WAKEUP, kOther, u"-wakeup"));
    ASSERT_TRUE(AddEventNotification(NOTIFICATION_EVENT_TIME_CHANGE, kLauncherPath, u"-time"));
    const SYSTEMTIME due = InAnHour();
    const HANDLE reminder = SetTimedNotification(kLauncherPath, u"-rmc", &due);
    ASSERT_NE(reminder, 0u);

    ClearWakeup();
    std::vector<std::optional<std::u16string>> left;
    for (const HANDLE handle : Handles())
        left.push_back(Read(handle).arguments);
    EXPECT_EQ(left.size(), 3u);
    EXPECT_EQ(FindUserNotification(kOther, u"-wakeup") != 0, true);
    EXPECT_EQ(FindUserNotification(kLauncherPath, u"-time") != 0, true);
    EXPECT_EQ(FindUserNotification(kLauncherPath, u"-rmc"), reminder);
    EXPECT_FALSE(HasEventNotification(NOTIFICATION_EVENT_WAKEUP, kLauncherPath));
}

TEST_F(LauncherNotificationsTest, FindingMatchesTheArgumentsExactly)
{
    // A single reminder is stored, so a row finds either this handle or 0. The application matches
    // when it is part of the stored path, but the arguments have to be equal: TolvarNotify finds
    // the reminder and -ru does not find -rum. Null arguments match whatever is stored.
    const SYSTEMTIME due = InAnHour();
    const HANDLE unread = SetTimedNotification(kLauncherPath, u"-rum", &due);
    ASSERT_NE(unread, 0u);
    struct Row {
        const char* name;
        const WCHAR* application;
        const WCHAR* arguments;
        HANDLE found;
    };
    const Row rows[] = {
        {"the missed-call reminder is not the unread one", kLauncherPath, u"-rmc", 0},
        {"the same arguments", kLauncherPath, u"-rum", unread},
        {"any arguments", kLauncherPath, nullptr, unread},
        {"the application is contained", u"TolvarNotify", u"-rum", unread},
        {"another application", kOther, nullptr, 0},
        {"arguments are not contained", kLauncherPath, u"-ru", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FindUserNotification(row.application, row.arguments), row.found);
    }
}

TEST_F(LauncherNotificationsTest, AnEventOfZeroMatchesAnyEvent)
{
    // Both calls run on an empty store, where finding nothing is false but clearing nothing still
    // counts as success.
    EXPECT_FALSE(HasEventNotification(0, kLauncherPath)) << "no notifications at all";
    EXPECT_TRUE(ClearEventNotifications(0, kLauncherPath)) << "nothing to clear is no failure";
    ASSERT_TRUE(AddEventNotification(NOTIFICATION_EVENT_TIME_CHANGE, kLauncherPath, u"-time"));
    // The stored event is a time change, so asking for a wakeup finds nothing, while 0 in the next
    // line finds it.
    EXPECT_FALSE(HasEventNotification(NOTIFICATION_EVENT_WAKEUP, kLauncherPath));
    EXPECT_TRUE(HasEventNotification(0, kLauncherPath));
    EXPECT_TRUE(ClearEventNotifications(0, kLauncherPath));
    EXPECT_TRUE(Handles().empty());
}

TEST_F(LauncherNotificationsTest, ATimedNotificationKeepsWhatItWasGiven)
{
    const SYSTEMTIME due = InAnHour();
    // Longer than the buffer takes: of the 300 characters 259 are kept, which with the terminating
    // NUL makes 260.
    const std::u16string longArguments(300, u'x');
    struct Row {
        const char* name;
        const WCHAR* arguments;
        std::optional<std::u16string> kept;
    };
    const Row rows[] = {
        {"arguments", u"-rmc", u"-rmc"},
        {"none", nullptr, std::nullopt},
        {"arguments cut to the buffer", longArguments.c_str(), std::u16string(259, u'x')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const HANDLE handle = SetTimedNotification(kLauncherPath, row.arguments, &due);
        ASSERT_NE(handle, 0u);
        const Trigger trigger = Read(handle);
        EXPECT_EQ(trigger.type, CNT_TIME);
        EXPECT_EQ(trigger.event, 0u);
        EXPECT_EQ(trigger.application, u"\\Windows\\TolvarNotify.exe");
        EXPECT_EQ(trigger.arguments, row.kept);
        // The comparison covers the whole structure, so the day of the week and the milliseconds
        // must come back unchanged along with the date and time.
        EXPECT_EQ(std::memcmp(&trigger.start, &due, sizeof due), 0) << "the local start time";
        // Each row clears its own reminder, so none is left for the next row.
        CeClearUserNotification(handle);
    }
}

TEST_F(LauncherNotificationsTest, WithoutItsTextsNothingIsSet)
{
    const SYSTEMTIME due = InAnHour();
    // Each call lacks one thing it needs: the application, the arguments, the application again,
    // then the time. Null arguments are refused for an event notification, although a timed one
    // may go without them.
    EXPECT_EQ(SetTimedNotification(nullptr, u"-rmc", &due), 0u);
    EXPECT_FALSE(AddEventNotification(NOTIFICATION_EVENT_WAKEUP, kLauncherPath, nullptr));
    EXPECT_FALSE(AddEventNotification(NOTIFICATION_EVENT_WAKEUP, nullptr, u"-wakeup"));
    EXPECT_EQ(SetTimedNotification(kLauncherPath, u"-rmc", nullptr), 0u) << "a timed one needs its time";
    EXPECT_TRUE(Handles().empty());
}

TEST_F(LauncherNotificationsTest, ADueReminderStartsTheLauncherWithItsArguments)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    FILETIME time{};
    SystemTimeToFileTime(&now, &time);
    // A FILETIME counts units of 100 ns, so one minute is 60 * 10,000,000 of them. Adding it in
    // this form carries over hours and days: 23:59:30 becomes 00:00:30 of the next day.
    time = U64ToFileTime(FileTimeToU64(time) + 60ull * 10'000'000);
    SYSTEMTIME due{};
    FileTimeToSystemTime(&time, &due);
    ASSERT_NE(SetTimedNotification(kLauncherPath, u"-rmc", &due), 0u);
    // The reminder is due after 60 seconds, and 61 take the clock past it.
    AdvanceClock(61 * 1000);
    EXPECT_TRUE(Handles().empty()) << "a reminder goes off once";
    const auto processes = ListedProcesses();
    ASSERT_FALSE(processes.empty());
    // The process that the reminder starts is the newest, so it is looked for at the end of the
    // list.
    EXPECT_EQ(processes.back().modulePath, u"\\Windows\\TolvarNotify.exe");
    EXPECT_EQ(processes.back().commandLine, u"-rmc");
}

} // namespace
