/*
 * Drives the device's notification calls from the setting of a trigger to the start of its
 * program: what is set gets listed, read back packed into one buffer, replaced and cleared, and
 * goes off by clock, by event or by a direct Fire. The fixture's helpers build a trigger, hand it
 * in, and collect the handles kept and the programs started, so a test can compare those lists
 * around a move of the clock. Trigger times are worked out from the device's own local time at the
 * moment of setting. Many calls are preceded by a last error of 0xdeadbeef, so that an error left
 * by an earlier call cannot pass for a fresh one.
 */
#include "support/DeviceTest.h"
#include "support/ProcessList.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceOptions.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/kernel/process.h"
#include "platform/kernel/time.h"
#include "platform/notify/NotificationService.h"
#include "platform/notify/notify.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::ProcessRecord;

// In milliseconds, the unit AdvanceClock takes: a trigger set for LocalTimeIn(10) is due after
// AdvanceClock(10 * kMinute).
constexpr uint64_t kMinute = 60 * 1000;

class NotifyTest : public DeviceTest {
protected:
    // The device's local time, minutes from now.
    static SYSTEMTIME LocalTimeIn(int64_t minutes)
    {
        // The sum is done on a FILETIME, a single count, so that hours, days and months carry over
        // by themselves when converted back.
        SYSTEMTIME now{};
        GetLocalTime(&now);
        FILETIME time{};
        SystemTimeToFileTime(&now, &time);
        // A FILETIME counts units of 100 ns, 10,000,000 to the second. For -5 minutes the product
        // is -3,000,000,000; cast to unsigned it wraps, and the addition wraps back, which leaves
        // the time five minutes earlier.
        time = U64ToFileTime(FileTimeToU64(time) + uint64_t(minutes * 60 * 10'000'000));
        SYSTEMTIME then{};
        FileTimeToSystemTime(&time, &then);
        return then;
    }

    // A trigger that starts program with arguments: at a time for CNT_TIME,
    // on the event for CNT_EVENT.
    static CE_NOTIFICATION_TRIGGER Trigger(DWORD type, const WCHAR* program, const WCHAR* arguments,
                                           SYSTEMTIME start = {}, DWORD event = 0)
    {
        // The structure's string fields are not const, hence the casts; the strings belong to the
        // caller and must outlive the call that takes the trigger. The end time equals the start,
        // so no test here covers a span of time.
        return CE_NOTIFICATION_TRIGGER{.dwSize = kCeNotificationTriggerSize,
                                       .dwType = type,
                                       .dwEvent = event,
                                       .lpszApplication = const_cast<WCHAR*>(program),
                                       .lpszArguments = const_cast<WCHAR*>(arguments),
                                       .stStartTime = start,
                                       .stEndTime = start};
    }

    static HANDLE Set(CE_NOTIFICATION_TRIGGER trigger, CE_USER_NOTIFICATION* alert = nullptr)
    {
        // Handle 0 asks for a new notification. The trigger is taken by value, so a temporary from
        // Trigger can be passed and still has an address for the length of the call.
        return CeSetUserNotificationEx(0, &trigger, alert);
    }

    static std::vector<HANDLE> Handles()
    {
        // Room for 16 is more than any test here sets. The count is capped to the array all the
        // same, so a larger answer makes a comparison fail instead of reading past the end.
        HANDLE handles[16];
        DWORD needed = 0;
        EXPECT_TRUE(CeGetUserNotificationHandles(handles, 16, &needed));
        return {handles, handles + std::min<DWORD>(needed, 16)};
    }

    // The notification packed as CeGetUserNotification gives it.
    static std::vector<BYTE> Get(HANDLE notification)
    {
        // The first call has no buffer and is there for the size, so its failure is expected and
        // not checked. For an unknown handle the size stays 0 and the second call reports the
        // failure.
        DWORD needed = 0;
        CeGetUserNotification(notification, 0, &needed, nullptr);
        std::vector<BYTE> buffer(needed);
        EXPECT_TRUE(CeGetUserNotification(notification, needed, &needed, buffer.data()));
        // The pointers inside the packed data point into this same buffer. Returning the local
        // vector hands over its storage, so they stay valid; a copy of the vector would hold
        // pointers into the storage of the first.
        return buffer;
    }

    static const CE_NOTIFICATION_INFO_HEADER& Header(const std::vector<BYTE>& buffer)
    {
        // The reference, and the strings reached through it, last as long as the buffer does. Keep
        // the result of Get in a variable; a header taken from a temporary would dangle.
        return *reinterpret_cast<const CE_NOTIFICATION_INFO_HEADER*>(buffer.data());
    }

    // What the device started, as "program|command line", oldest first.
    std::vector<std::u16string> Started()
    {
        std::vector<std::u16string> started;
        for (const ProcessRecord& process : ListedProcesses()) {
            // The test's own process is in the list too and was not started by a notification.
            if (process.id != GetCurrentProcessId())
                started.push_back(process.modulePath + u"|" + process.commandLine);
        }
        return started;
    }
};

} // namespace

TEST_F(NotifyTest, SetNotificationsAreListedAndReadBackWhole)
{
    // Used again below to compare the stored start time byte for byte.
    const SYSTEMTIME alarm = LocalTimeIn(90);
    const HANDLE timed = Set(Trigger(CNT_TIME, u"\\Program Files\\Tolvar\\Tolvar.exe", u"-alarm 17", alarm));
    const HANDLE event =
        Set(Trigger(CNT_EVENT, u"\\Windows\\sync.exe", nullptr, {}, NOTIFICATION_EVENT_WAKEUP));
    ASSERT_NE(timed, 0u);
    ASSERT_NE(event, 0u);
    EXPECT_EQ(timed & 1, 0u);
    EXPECT_NE(timed, event);

    // With no room at all the call fails, yet it still gives the number of handles, which is how a
    // caller learns what to allocate.
    DWORD needed = 0xdeadbeef;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(CeGetUserNotificationHandles(nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(needed, 2u);
    HANDLE handles[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(CeGetUserNotificationHandles(handles, 1, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(handles[0], 0xFFFFFFFFu) << "nothing written when it does not fit";
    EXPECT_TRUE(CeGetUserNotificationHandles(handles, 3, &needed));
    EXPECT_EQ(needed, 2u);
    // Handles come in the order they were set. The third slot keeps its filler, so just the two
    // that exist were written.
    EXPECT_EQ((std::vector<HANDLE>(handles, handles + 3)), (std::vector<HANDLE>{timed, event, 0xFFFFFFFF}));

    needed = 0xdeadbeef;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(CeGetUserNotification(timed, 0, &needed, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    const DWORD size = needed;
    // The packed size is exact: header, trigger and both strings with their terminators, with no
    // padding and nothing for the absent user notification. The path has 32 characters and the
    // arguments 9, so the strings take (33 + 10) * 2 = 86 bytes.
    EXPECT_EQ(size, sizeof(CE_NOTIFICATION_INFO_HEADER) + sizeof(CE_NOTIFICATION_TRIGGER) +
                        sizeof(u"\\Program Files\\Tolvar\\Tolvar.exe") + sizeof(u"-alarm 17"));
    // The 16 bytes beyond the needed size are a margin filled with 0xFF; the check at the end of
    // the read finds out whether anything was written there.
    std::vector<BYTE> buffer(size + 16, 0xFF);
    SetLastError(0xdeadbeef);
    // One byte too few is the tightest failing case. Had the call packed as much as fits, some of
    // the 0xFF filler would be gone.
    EXPECT_FALSE(CeGetUserNotification(timed, size - 1, &needed, buffer.data()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_TRUE(std::ranges::all_of(buffer, [](BYTE b) { return b == 0xFF; }))
        << "a short buffer is left alone";

    SetLastError(0xdeadbeef);
    ASSERT_TRUE(CeGetUserNotification(timed, DWORD(buffer.size()), &needed, buffer.data()));
    // A call that succeeds leaves the last error as it was.
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_EQ(needed, size);
    const auto& header = Header(buffer);
    EXPECT_EQ(header.hNotification, timed);
    EXPECT_EQ(header.dwStatus, 0u);
    EXPECT_EQ(header.pceun, nullptr);
    ASSERT_NE(header.pcent, nullptr);
    const BYTE* trigger = reinterpret_cast<const BYTE*>(header.pcent);
    // The caller frees nothing but its buffer, so the trigger must not point at memory of the
    // service.
    EXPECT_TRUE(trigger > buffer.data() && trigger < buffer.data() + size) << "the trigger is in the buffer";
    EXPECT_EQ(header.pcent->dwSize, kCeNotificationTriggerSize);
    EXPECT_EQ(header.pcent->dwType, CNT_TIME);
    EXPECT_EQ(std::u16string(header.pcent->lpszApplication), u"\\Program Files\\Tolvar\\Tolvar.exe");
    EXPECT_EQ(std::u16string(header.pcent->lpszArguments), u"-alarm 17");
    // A SYSTEMTIME is eight 16-bit fields without gaps, so comparing bytes compares values. The
    // day of the week is included, and matches because LocalTimeIn got it from
    // FileTimeToSystemTime.
    EXPECT_EQ(std::memcmp(&header.pcent->stStartTime, &alarm, sizeof alarm), 0);
    EXPECT_TRUE(std::all_of(buffer.begin() + size, buffer.end(), [](BYTE b) { return b == 0xFF; }))
        << "nothing written past what it needs";

    const auto eventBuffer = Get(event);
    EXPECT_EQ(Header(eventBuffer).pcent->dwEvent, NOTIFICATION_EVENT_WAKEUP);
    // Trigger was given a null for the arguments, and a null must come back; the next test covers
    // the empty string, which is kept apart from it.
    EXPECT_EQ(Header(eventBuffer).pcent->lpszArguments, nullptr) << "left out, not empty";

    SetLastError(0xdeadbeef);
    EXPECT_TRUE(CeClearUserNotification(timed));
    EXPECT_EQ(Handles(), std::vector<HANDLE>{event});
    SetLastError(0xdeadbeef);
    // Once cleared, the handle is unknown, so clearing it again is an error and not a silent
    // success.
    EXPECT_FALSE(CeClearUserNotification(timed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    needed = 0xdeadbeef;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(CeGetUserNotification(timed, DWORD(buffer.size()), &needed, buffer.data()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // For an unknown handle the size is not touched, unlike the short buffer above, where it is
    // filled in.
    EXPECT_EQ(needed, 0xdeadbeefu);
}

TEST_F(NotifyTest, UserNotificationIsPackedWithItsStrings)
{
    WCHAR title[] = u"Tolvar";
    WCHAR sound[] = u"\\Windows\\Alarm1.wav";
    // The alert has a title and a sound but no text, so the packed form must carry two strings and
    // keep one null.
    CE_USER_NOTIFICATION alert{.ActionFlags = PUN_DIALOG | PUN_SOUND | PUN_REPEAT,
                               .pwszDialogTitle = title,
                               .pwszDialogText = nullptr,
                               .pwszSound = sound,
                               .nMaxSound = MAX_PATH,
                               .dwReserved = 0};
    const HANDLE notification =
        Set(Trigger(CNT_CLASSICTIME, u"\\Windows\\clock.exe", u"", LocalTimeIn(5)), &alert);
    ASSERT_NE(notification, 0u);

    const auto buffer = Get(notification);
    const auto& header = Header(buffer);
    ASSERT_NE(header.pceun, nullptr);
    const BYTE* start = buffer.data();
    const BYTE* end = start + buffer.size();
    // The text is left out of this list because it is null. The empty arguments are in it: even an
    // empty string needs its terminator in the buffer.
    for (const void* pointer :
         {static_cast<const void*>(header.pcent), static_cast<const void*>(header.pceun),
          static_cast<const void*>(header.pceun->pwszDialogTitle),
          static_cast<const void*>(header.pceun->pwszSound),
          static_cast<const void*>(header.pcent->lpszArguments)}) {
        EXPECT_TRUE(pointer >= start && pointer < end) << "every part lies in the buffer";
    }
    EXPECT_EQ(header.pceun->ActionFlags, PUN_DIALOG | PUN_SOUND | PUN_REPEAT);
    EXPECT_EQ(std::u16string(header.pceun->pwszDialogTitle), u"Tolvar");
    EXPECT_EQ(header.pceun->pwszDialogText, nullptr);
    EXPECT_EQ(std::u16string(header.pceun->pwszSound), u"\\Windows\\Alarm1.wav");
    EXPECT_EQ(header.pceun->nMaxSound, MAX_PATH);
    EXPECT_EQ(std::u16string(header.pcent->lpszArguments), u"") << "empty, not left out";

    // The trigger was due after 5 minutes, so by now it lies 5 minutes back.
    AdvanceClock(10 * kMinute);
    EXPECT_EQ(Handles(), std::vector<HANDLE>{notification}) << "nothing is shown, so it stays";
    EXPECT_TRUE(Started().empty());
}

TEST_F(NotifyTest, PassingAHandleReplacesThatNotificationUnderTheSameHandle)
{
    const HANDLE first = Set(Trigger(CNT_TIME, u"\\Windows\\one.exe", u"-1", LocalTimeIn(30)));
    const HANDLE second =
        Set(Trigger(CNT_EVENT, u"\\Windows\\two.exe", u"-2", {}, NOTIFICATION_EVENT_WAKEUP));

    // The replacement changes the type as well, from a time to an event, which shows that nothing
    // of the old trigger is merged into the new one.
    auto replacement = Trigger(CNT_EVENT, u"\\Windows\\three.exe", u"-3", {}, NOTIFICATION_EVENT_ON_AC_POWER);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CeSetUserNotificationEx(first, &replacement, nullptr), first);
    EXPECT_EQ(Handles(), (std::vector<HANDLE>{first, second})) << "it keeps its place";
    const auto buffer = Get(first);
    EXPECT_EQ(Header(buffer).pcent->dwType, CNT_EVENT);
    EXPECT_EQ(std::u16string(Header(buffer).pcent->lpszApplication), u"\\Windows\\three.exe");

    // The first trigger was due at 30 minutes. Had its time survived the replacement, one.exe or
    // three.exe would have been started by now.
    AdvanceClock(60 * kMinute);
    EXPECT_EQ(Handles(), (std::vector<HANDLE>{first, second})) << "the replaced time is gone";
    EXPECT_TRUE(Started().empty());

    SetLastError(0xdeadbeef);
    // A handle that names no notification is refused. It does not fall back to setting a new one,
    // so the count stays at two.
    EXPECT_EQ(CeSetUserNotificationEx(first + 0x400, &replacement, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Handles().size(), 2u);
}

TEST_F(NotifyTest, RefusedNotificationsAreNotKept)
{
    const SYSTEMTIME later = LocalTimeIn(10);
    SYSTEMTIME badMonth = later;
    // The rest of the date stays valid, so the month alone makes it unusable.
    badMonth.wMonth = 13;
    WCHAR text[] = u"Wake up";
    CE_USER_NOTIFICATION alert{.ActionFlags = PUN_DIALOG, .pwszDialogText = text};
    // Each case departs from an accepted trigger in the one respect its name tells, so the error
    // can be put down to that. The named event is the odd one out: it is well formed, and gets
    // ERROR_NOT_SUPPORTED where the others get ERROR_INVALID_PARAMETER.
    const struct {
        const char* name;
        CE_NOTIFICATION_TRIGGER trigger;
        CE_USER_NOTIFICATION* alert;
        DWORD error;
    } cases[] = {
        {.name = "unknown type",
         .trigger = Trigger(5, u"\\Windows\\a.exe", nullptr, later),
         .alert = nullptr,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "event with a user notification",
         .trigger = Trigger(CNT_EVENT, u"\\Windows\\a.exe", nullptr, {}, NOTIFICATION_EVENT_WAKEUP),
         .alert = &alert,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "no event",
         .trigger = Trigger(CNT_EVENT, u"\\Windows\\a.exe", nullptr, {}, NOTIFICATION_EVENT_NONE),
         .alert = nullptr,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "unknown event",
         .trigger = Trigger(CNT_EVENT, u"\\Windows\\a.exe", nullptr, {}, NOTIFICATION_EVENT_LAST + 1),
         .alert = nullptr,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "time without program",
         .trigger = Trigger(CNT_TIME, nullptr, u"-x", later),
         .alert = nullptr,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "time that is no date",
         .trigger = Trigger(CNT_TIME, u"\\Windows\\a.exe", nullptr, badMonth),
         .alert = nullptr,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "classic time without user notification",
         .trigger = Trigger(CNT_CLASSICTIME, u"\\Windows\\a.exe", nullptr, later),
         .alert = nullptr,
         .error = ERROR_INVALID_PARAMETER},
        {.name = "named event",
         .trigger = Trigger(CNT_TIME, u"\\\\.\\Notifications\\NamedEvents\\TolvarAlarm", nullptr, later),
         .alert = nullptr,
         .error = ERROR_NOT_SUPPORTED},
    };
    // The loop copies each case because the table is const and the call takes a pointer to a
    // trigger it may write.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(CeSetUserNotificationEx(0, &c.trigger, c.alert), 0u);
        EXPECT_EQ(GetLastError(), c.error);
    }
    auto wrongSize = Trigger(CNT_TIME, u"\\Windows\\a.exe", nullptr, later);
    // The size field must match exactly; four bytes less is refused although the rest of the
    // trigger is good.
    wrongSize.dwSize -= 4;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CeSetUserNotificationEx(0, &wrongSize, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CeSetUserNotificationEx(0, nullptr, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    DWORD needed = 0xdeadbeef;
    // The same query failed with ERROR_INSUFFICIENT_BUFFER when two notifications were kept. Here
    // it succeeds with 0, which proves that none of the refused ones was stored.
    EXPECT_TRUE(CeGetUserNotificationHandles(nullptr, 0, &needed));
    EXPECT_EQ(needed, 0u);
    SetLastError(0xdeadbeef);
    // A null buffer that claims room for 4 is a wrong argument, even though there is nothing to
    // write.
    EXPECT_FALSE(CeGetUserNotificationHandles(nullptr, 4, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(NotifyTest, TimedNotificationStartsItsProgramWhenTheClockReachesItAndLeaves)
{
    // The later one is set first on purpose, so that the order of setting and the order of coming
    // due differ.
    const HANDLE later = Set(Trigger(CNT_TIME, u"\\Windows\\alarm.exe", u"-ring 2", LocalTimeIn(20)));
    const HANDLE sooner = Set(Trigger(CNT_TIME, u"\\Windows\\alarm.exe", u"-ring 1", LocalTimeIn(10)));
    const HANDLE event =
        Set(Trigger(CNT_EVENT, u"\\Windows\\sync.exe", nullptr, {}, NOTIFICATION_EVENT_WAKEUP));

    // One millisecond before the sooner trigger is due, nothing may have happened yet.
    AdvanceClock(10 * kMinute - 1);
    EXPECT_EQ(Handles(), (std::vector<HANDLE>{later, sooner, event}));
    EXPECT_TRUE(Started().empty());

    // This brings the total to exactly 20 minutes, when the later one is due, so both go off
    // within a single advance. The sooner must still start first, and a trigger due at the very
    // moment reached must count as due.
    AdvanceClock(10 * kMinute + 1);
    EXPECT_EQ(Handles(), std::vector<HANDLE>{event});
    EXPECT_EQ(Started(),
              (std::vector<std::u16string>{u"\\Windows\\alarm.exe|-ring 1", u"\\Windows\\alarm.exe|-ring 2"}))
        << "in the order they were due";
    const auto started = ListedProcesses();
    EXPECT_EQ(started.back().parentId, 0u) << "started by the device itself";

    // The set succeeds and gives a handle, but the notification has gone off and left by the time
    // it returns.
    const HANDLE passed = Set(Trigger(CNT_TIME, u"\\Windows\\late.exe", nullptr, LocalTimeIn(-5)));
    EXPECT_NE(passed, 0u);
    EXPECT_EQ(Handles(), std::vector<HANDLE>{event}) << "a time already passed goes off at once";
    // With null arguments the command line is empty, so nothing follows the bar.
    EXPECT_EQ(Started().back(), u"\\Windows\\late.exe|");
}

TEST_F(NotifyTest, EventNotificationStartsItsProgramEachTimeTheEventHappens)
{
    const HANDLE wakeup =
        Set(Trigger(CNT_EVENT, u"\\Windows\\sync.exe", u"-wake", {}, NOTIFICATION_EVENT_WAKEUP));
    Set(Trigger(CNT_EVENT, u"\\Windows\\charge.exe", nullptr, {}, NOTIFICATION_EVENT_ON_AC_POWER));

    EXPECT_TRUE(CeEventHasOccurred(NOTIFICATION_EVENT_WAKEUP, nullptr));
    // The second argument is appended to the trigger's own arguments as it stands: "-wake" and "
    // 2" give "-wake 2", the space coming from the caller.
    WCHAR end[] = u" 2";
    EXPECT_TRUE(CeEventHasOccurred(NOTIFICATION_EVENT_WAKEUP, end));
    // No notification waits for this event. The call succeeds all the same and starts nothing, and
    // charge.exe does not start for an event other than its own.
    EXPECT_TRUE(CeEventHasOccurred(NOTIFICATION_EVENT_NET_CONNECT, nullptr));
    EXPECT_EQ(Started(),
              (std::vector<std::u16string>{u"\\Windows\\sync.exe|-wake", u"\\Windows\\sync.exe|-wake 2"}));
    EXPECT_EQ(Handles().front(), wakeup) << "it stays";

    // These are the values next to the valid range, NOTIFICATION_EVENT_NONE below it and one past
    // NOTIFICATION_EVENT_LAST above it, and a negative one.
    for (const LONG noEvent : {LONG(NOTIFICATION_EVENT_NONE), LONG(NOTIFICATION_EVENT_LAST + 1), LONG(-1)}) {
        SCOPED_TRACE(noEvent);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(CeEventHasOccurred(noEvent, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST_F(NotifyTest, AFiredNotificationStartsItsProgramNowAndATimedOneLeaves)
{
    platform::NotificationService& service = device().notifications();
    const HANDLE timed = Set(Trigger(CNT_TIME, u"\\Windows\\alarm.exe", u"-ring", LocalTimeIn(10)));
    const HANDLE event =
        Set(Trigger(CNT_EVENT, u"\\Windows\\sync.exe", u"-wake", {}, NOTIFICATION_EVENT_WAKEUP));

    // Fired in the opposite order to their setting, so the list of started programs below shows
    // the order of firing.
    EXPECT_EQ(service.Fire(event), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(service.Fire(timed), DWORD(ERROR_SUCCESS));

    EXPECT_EQ(Started(),
              (std::vector<std::u16string>{u"\\Windows\\sync.exe|-wake", u"\\Windows\\alarm.exe|-ring"}));
    EXPECT_EQ(Handles(), std::vector<HANDLE>{event}) << "the event's notification stays for its event";
    EXPECT_EQ(service.Fire(timed), DWORD(ERROR_INVALID_PARAMETER)) << "the timed one went off";
    // The timed one was due at 10 minutes, so the clock now passes its time; a schedule that
    // outlived Fire would start alarm.exe a second time.
    AdvanceClock(20 * kMinute);
    EXPECT_EQ(Started().size(), 2u) << "and does not go off again when its time comes";
}

TEST_F(NotifyTest, NotificationsSurviveARestartOfTheDevice)
{
    const HANDLE timed = Set(Trigger(CNT_TIME, u"\\Windows\\alarm.exe", u"-ring", LocalTimeIn(30)));
    const HANDLE event =
        Set(Trigger(CNT_EVENT, u"\\Windows\\sync.exe", u"-wake", {}, NOTIFICATION_EVENT_WAKEUP));
    const auto before = Get(timed);
    // Set last and cleared before the restart, so its handle is the newest given and no kept
    // notification records it. A service that worked out the next handle from what it still holds
    // would give it again.
    const HANDLE gone =
        Set(Trigger(CNT_EVENT, u"\\Windows\\gone.exe", nullptr, {}, NOTIFICATION_EVENT_WAKEUP));
    EXPECT_TRUE(CeClearUserNotification(gone));

    RestartDevice();
    EXPECT_EQ(Handles(), (std::vector<HANDLE>{timed, event}));
    // Read into a second buffer, since each buffer's pointers refer to its own storage; the
    // contents are compared, not the pointers.
    const auto after = Get(timed);
    EXPECT_EQ(std::u16string(Header(after).pcent->lpszArguments), u"-ring");
    EXPECT_EQ(std::memcmp(&Header(after).pcent->stStartTime, &Header(before).pcent->stStartTime,
                          sizeof(SYSTEMTIME)),
              0);

    const HANDLE added =
        Set(Trigger(CNT_EVENT, u"\\Windows\\new.exe", nullptr, {}, NOTIFICATION_EVENT_WAKEUP));
    EXPECT_NE(added, gone) << "handles are not given twice, not even after a restart";
    // The timed trigger was set before the restart and must still be scheduled after it, not just
    // listed. It goes off once and leaves, while both event notifications stay.
    AdvanceClock(30 * kMinute);
    EXPECT_EQ(Handles(), (std::vector<HANDLE>{event, added}));
    EXPECT_EQ(Started(), std::vector<std::u16string>{u"\\Windows\\alarm.exe|-ring"});
}
