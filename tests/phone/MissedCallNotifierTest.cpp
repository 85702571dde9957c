/*
 * Checks the reminders for missed calls and unread messages, from the counts in the registry to
 * the sound that is played. A changed count is seen by a watch, told to the main window as a
 * message and turned there into a scheduled notification. Once a reminder is due, the tests call
 * OnCountChanged themselves, which plays the sound and schedules the next one. Time is moved by
 * the tests, and window messages have to be dispatched on their thread. The notifier's state is
 * static: Start sets it up, and TearDown ends it with Stop.
 */
#include "phone/MissedCallNotifier.h"

#include "app/AppSettings.h"
#include "app/RegistryHelpers.h"
#include "companion/AppPath.h"
#include "companion/MainWindowIdentity.h"
#include "phone/NotificationSoundQueue.h"
#include "phone/PhoneHost.h"
#include "phone/SoundEngine.h"
#include "platform/device/DeviceSettings.h"
#include "platform/device/MessagingService.h"
#include "platform/device/SoundService.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/time.h"
#include "platform/mapi/mapi.h"
#include "platform/notify/NotificationService.h"
#include "platform/ossvcs/eventsound.h"
#include "platform/registry/regext.h"
#include "platform/registry/registry.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "support/BoundedWait.h"
#include "support/DeviceTest.h"
#include "support/ProcessList.h"
#include "support/TestSounds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr WCHAR kSound[] = u"\\remind.wav";

// Answers the notifier's question whether a call is in progress. The one test that needs it only
// constructs it and sets inCall; it is not passed to anything.
class TestHost : public PhoneHost {
public:
    HINSTANCE appInstance() const override { return 0; }
    HWND keyWindow() const override { return 0; }
    bool callInProgress() const override { return inCall; }
    bool inCallDisplay() const override { return false; }

    bool inCall = false;
};

// The main window's answer to the watches' word, as the program gives it.
LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // wParam says which reminder is meant. A nonzero lParam restarts it and zero clears it, as
    // when the count has gone back to 0.
    if (message == kMessageSetReminder)
        MissedCallNotifier::SetReminder(DWORD(wParam), lParam != 0 ? MissedCallNotifier::kRestart
                                                                   : MissedCallNotifier::kClear);
    return DefWindowProcW(window, message, wParam, lParam);
}

// A watch carries a DWORD for its owner; the event handle travels in it and is cast back here.
void SetEventOfWatch(HREGNOTIFY, DWORD event, const PBYTE, const UINT)
{
    SetEvent(HANDLE(event));
}

// A FILETIME counts steps of 100 nanoseconds, so 10000000 of them make a second, and the division
// drops the fraction. Whole seconds are enough for the intervals checked, which are 60, 300 and
// 600.
uint64_t Seconds(const SYSTEMTIME& time)
{
    FILETIME fileTime{};
    SystemTimeToFileTime(&time, &fileTime);
    return (uint64_t(fileTime.dwHighDateTime) << 32 | fileTime.dwLowDateTime) / 10000000;
}

// Local time, as DueIn compares it with a notification's startTime.
uint64_t NowSeconds()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return Seconds(now);
}

class MissedCallNotifierTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The program's counter is 0 only before the device has run, which
        // the sound engine takes for "no start".
        AdvanceClock(1000);
        // The content is no wave data, so a play of it counts as kEventSoundDefaultMs long; the
        // test of short sounds writes a real wave over it.
        WriteHostFile(kSound, "a reminder");
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = MainWindowProc;
        windowClass.lpszClassName = kMainWindowClass;
        RegisterClassW(&windowClass);
        // Class and title are the shared ones by which the program's window is known. It is made
        // before any test calls Start, so that the word of the watches has a window to go to.
        mainWindow_ =
            CreateWindowExW(0, kMainWindowClass, kMainWindowTitle, 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        AppSettings& settings = AppSettings::Instance();
        settings.SetFlag(SettingsFlag::Reminders, true);
        // Off, so that the sound file alone makes a reminder possible and the script played is the
        // plain p.
        settings.SetFlag(SettingsFlag::ReminderVibration, false);
        settings.SetRingMissedCalls(kSound);
        settings.SetRingUnreadMessage(kSound);
    }
    void TearDown() override
    {
        // Stopped first, while the window that the watches report to still exists. The test that
        // destroys the window itself leaves mainWindow_ at 0, so it is not destroyed twice.
        MissedCallNotifier::Stop();
        DestroyWindow(mainWindow_);
        DeviceTest::TearDown();
    }

    // After Start a write here sets off the watch on that value; a count written before is simply
    // found by Start.
    static void SetState(const WCHAR* key, const WCHAR* name, DWORD value)
    {
        HKEY opened = 0;
        ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, key, opened, true));
        WriteRegDword(opened, name, value);
        CloseRegKey(opened);
    }
    static void SetMissedCalls(DWORD count)
    {
        SetState(u"System\\State\\Phone", u"Missed Call Count", count);
    }
    // A missed call and an unread message, both told at once: the second
    // reminder waits for the first.
    static void StartWithBothRemindersDue()
    {
        // The counts are set before Start, so both reminders are active when OnCountChanged is
        // called. It then plays at once, without waiting for the interval, and missed calls come
        // first.
        SetMissedCalls(1);
        SetState(u"System\\State\\Messages\\SMS\\Unread", u"Count", 1);
        MissedCallNotifier::Start();
        MissedCallNotifier::OnCountChanged(MissedCallNotifier::kMissedCalls);
        MissedCallNotifier::OnCountChanged(MissedCallNotifier::kUnreadMessages);
    }

    // The launcher's notification with these arguments.
    std::optional<platform::NotificationRecord> Reminder(const std::u16string& arguments)
    {
        std::vector<HANDLE> handles;
        device().notifications().Handles(handles);
        // The arguments tell the two kinds apart, -rmc for missed calls and -rum for unread
        // messages. The application has to match as well, so that another program's notification
        // is not taken for a reminder, and a handle that cannot be read is passed over.
        for (const HANDLE handle : handles) {
            platform::NotificationRecord record;
            if (device().notifications().Get(handle, record) == ERROR_SUCCESS &&
                record.arguments == arguments && record.application == u"\\Windows\\TolvarNotify.exe")
                return record;
        }
        return std::nullopt;
    }
    // Seconds from now until the reminder is due; -1 when none is scheduled.
    int64_t DueIn(const std::u16string& arguments)
    {
        const auto record = Reminder(arguments);
        // Both times are made signed before the subtraction, so one in the past gives a negative
        // number and not a huge one.
        return record ? int64_t(Seconds(record->startTime)) - int64_t(NowSeconds()) : -1;
    }
    // Holds the plays of the whole test so far with the latest at the end, so the sizes that the
    // tests compare add up.
    std::vector<platform::SoundPlay> Plays()
    {
        std::vector<platform::SoundPlay> plays;
        EXPECT_EQ(device().sounds().Plays(plays), ERROR_SUCCESS);
        return plays;
    }
    // Moves the clock and then dispatches what is waiting for this thread, so that steps arriving
    // as messages have run before the caller checks. PeekMessageW returns at once when the queue
    // is empty.
    void Advance(uint64_t milliseconds)
    {
        AdvanceClock(milliseconds);
        MSG message{};
        while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // Both are positions in lists of choices, not times: interval 1 gives 300 seconds and 2 gives
    // 600, and full time 0 gives 30 minutes.
    static void SetIndices(DWORD interval, DWORD fullTime)
    {
        AppSettings::Instance().SetIndexInterval(interval);
        AppSettings::Instance().SetIndexFullTime(fullTime);
    }

    HWND mainWindow_ = 0;
};

// With neither of the two there is nothing to play, so a count of 2 leaves the notifier started
// but the reminder inactive.
TEST_F(MissedCallNotifierTest, NeitherASoundFileNorTheScriptFlagSchedulesNothing)
{
    AppSettings::Instance().SetRingMissedCalls(u"");
    SetMissedCalls(2);
    MissedCallNotifier::Start();
    EXPECT_TRUE(MissedCallNotifier::IsStarted());
    EXPECT_FALSE(Reminder(u"-rmc"));
    EXPECT_FALSE(MissedCallNotifier::IsActive(MissedCallNotifier::kMissedCalls));

    AppSettings::Instance().SetFlag(SettingsFlag::ReminderVibration, true);
    // Asked for directly, as the notifier was started before the flag was set.
    MissedCallNotifier::SetReminder(MissedCallNotifier::kMissedCalls, MissedCallNotifier::kSchedule);
    EXPECT_TRUE(Reminder(u"-rmc")) << "the script flag alone is enough";
}

TEST_F(MissedCallNotifierTest, AMissedCallReachesTheMainWindowAndSchedulesAReminderOneIntervalLater)
{
    // Started while the count is 0, so the reminder that comes later can only be due to the watch.
    MissedCallNotifier::Start();
    ASSERT_FALSE(Reminder(u"-rmc"));
    SetMissedCalls(1);
    // The change arrives through the message queue, so MainWindowProc has to be pumped before a
    // notification can appear. The test does not move the clock meanwhile, which is why exactly 60
    // seconds can be expected.
    ASSERT_TRUE(PumpMessagesUntil([&] { return Reminder(u"-rmc").has_value(); }));
    EXPECT_EQ(DueIn(u"-rmc"), 60);
    EXPECT_TRUE(MissedCallNotifier::IsActive(MissedCallNotifier::kMissedCalls));

    SetMissedCalls(0);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !Reminder(u"-rmc"); })) << "a count of 0 clears it";
    EXPECT_FALSE(MissedCallNotifier::IsActive(MissedCallNotifier::kMissedCalls));
}

// Ten-minute intervals fit three times into thirty minutes: reminders come after 600, 1200 and
// 1800 seconds, and the third still plays but schedules no other.
TEST_F(MissedCallNotifierTest, RemindersComeEveryIntervalUntilTheFullTimeIsUsedUp)
{
    SetIndices(2, 0);
    SetMissedCalls(1);
    MissedCallNotifier::Start();
    ASSERT_EQ(DueIn(u"-rmc"), 600);
    uint64_t sinceScheduled = 0;
    for (int reminder = 1; reminder <= 3; ++reminder) {
        SCOPED_TRACE(reminder);
        // The next reminder was scheduled when the last one sounded, so the time spent letting
        // that sound end is already part of the interval. The first round takes nothing off; the
        // later ones advance by 600000 less kEventSoundDefaultMs.
        Advance(600000 - sinceScheduled);
        EXPECT_FALSE(Reminder(u"-rmc")) << "it went off";
        // A notification that went off is gone, so it is this call that plays the sound and puts
        // the next one in place.
        MissedCallNotifier::OnCountChanged(MissedCallNotifier::kMissedCalls);
        EXPECT_EQ(Plays().size(), size_t(reminder));
        if (reminder < 3) {
            EXPECT_EQ(DueIn(u"-rmc"), 600);
        }
        Advance(kEventSoundDefaultMs);
        sinceScheduled = kEventSoundDefaultMs;
    }
    EXPECT_FALSE(Reminder(u"-rmc")) << "30 minutes are used up";
    EXPECT_FALSE(MissedCallNotifier::IsActive(MissedCallNotifier::kMissedCalls));
    EXPECT_EQ(Plays().back().script, u"p");
}

TEST_F(MissedCallNotifierTest, TwoRemindersDueTogetherPlayOneAfterTheOtherAndACountOfZeroStopsThem)
{
    StartWithBothRemindersDue();
    ASSERT_EQ(Plays().size(), 1u);
    // The sound now playing is not counted as queued, only the one that waits for it.
    ASSERT_EQ(MissedCallNotifier::SoundQueue()->queued(), 1u);
    Advance(kEventSoundDefaultMs);
    ASSERT_EQ(Plays().size(), 2u) << "the second follows the first";
    // Lets the second sound end too, so that the next round begins with nothing playing.
    Advance(kEventSoundDefaultMs);

    MissedCallNotifier::OnCountChanged(MissedCallNotifier::kMissedCalls);
    MissedCallNotifier::OnCountChanged(MissedCallNotifier::kUnreadMessages);
    ASSERT_EQ(MissedCallNotifier::SoundQueue()->queued(), 1u);
    // Still inside the first sound: the missed call's reminder is playing and the unread message's
    // is waiting.
    Advance(10);
    // Clearing one kind empties the queue and also stops the sound in progress, here the missed
    // call's. The schedule of the other kind is not touched, so -rmc remains.
    MissedCallNotifier::SetReminder(MissedCallNotifier::kUnreadMessages, MissedCallNotifier::kClear);
    EXPECT_EQ(MissedCallNotifier::SoundQueue()->queued(), 0u);
    EXPECT_FALSE(SoundEngine::IsPlaying());
    EXPECT_TRUE(Plays().back().stoppedAt) << "the playing reminder stops";
    EXPECT_FALSE(Reminder(u"-rum"));
    EXPECT_TRUE(Reminder(u"-rmc"));
}

TEST_F(MissedCallNotifierTest, RemindersShorterThanHalfASecondStillPlayOneAfterTheOther)
{
    WriteHostFile(kSound, WaveFileOf(400));
    StartWithBothRemindersDue();
    ASSERT_EQ(Plays().size(), 1u);
    // The half second includes its end: at 500 the first sound still counts as playing, and at 501
    // the second begins. That is also why 501 is needed to end the second.
    Advance(500);
    EXPECT_EQ(Plays().size(), 1u) << "the first counts as playing for half a second";
    Advance(1);
    ASSERT_EQ(Plays().size(), 2u) << "the second follows the first";
    EXPECT_EQ(MissedCallNotifier::SoundQueue()->queued(), 0u);
    Advance(501);
    EXPECT_FALSE(SoundEngine::IsPlaying());

    MissedCallNotifier::OnCountChanged(MissedCallNotifier::kMissedCalls);
    EXPECT_EQ(Plays().size(), 3u) << "the queue is free for the next reminder";
}

TEST_F(MissedCallNotifierTest, AReminderDueDuringACallReschedulesWithoutSound)
{
    TestHost host;
    // Set before the reminder is due, so that it meets a call in progress. The reminder is then
    // put off by a full interval and not dropped.
    host.inCall = true;
    SetMissedCalls(1);
    MissedCallNotifier::Start();
    Advance(60000);
    MissedCallNotifier::OnCountChanged(MissedCallNotifier::kMissedCalls);
    EXPECT_EQ(DueIn(u"-rmc"), 60);
    EXPECT_TRUE(Plays().empty());
}

// Each setting has its own fallback: 7 and 9 become 0, but 12 becomes 3. The values are read back
// from the settings, which shows that they are stored and not merely used.
TEST_F(MissedCallNotifierTest, OutOfRangeSettingsAreWrittenBackAtStart)
{
    AppSettings& settings = AppSettings::Instance();
    settings.SetIndexInterval(7);
    settings.SetIndexFullTime(9);
    settings.SetIndexVolume(12);
    MissedCallNotifier::Start();
    EXPECT_EQ(settings.GetIndexInterval(), 0u);
    EXPECT_EQ(settings.GetIndexFullTime(), 0u);
    EXPECT_EQ(settings.GetIndexVolume(), 3u);
}

// Start may be called again while started and then takes up changed settings. The notification's
// handle shows whether the reminder was left alone or replaced.
TEST_F(MissedCallNotifierTest, OnlyAChangedIntervalOrFullTimeReschedulesWhileStarted)
{
    SetMissedCalls(1);
    MissedCallNotifier::Start();
    const auto first = Reminder(u"-rmc");
    ASSERT_TRUE(first);
    // With the clock moved on, the 300 expected below shows that a new interval counts from the
    // later Start and not from the first one.
    Advance(1000);
    AppSettings::Instance().SetIndexVolume(5);
    MissedCallNotifier::Start();
    EXPECT_EQ(Reminder(u"-rmc")->handle, first->handle);

    AppSettings::Instance().SetIndexInterval(1);
    MissedCallNotifier::Start();
    ASSERT_TRUE(Reminder(u"-rmc"));
    EXPECT_NE(Reminder(u"-rmc")->handle, first->handle);
    EXPECT_EQ(DueIn(u"-rmc"), 300);

    // With this flag off, Start ends a running notifier and takes its notification away.
    AppSettings::Instance().SetFlag(SettingsFlag::Reminders, false);
    MissedCallNotifier::Start();
    EXPECT_FALSE(MissedCallNotifier::IsStarted());
    EXPECT_FALSE(Reminder(u"-rmc"));
}

TEST_F(MissedCallNotifierTest, TheDisplayComesOnWhenAReminderSoundStartsWithItsFlag)
{
    AppSettings::Instance().SetFlag(SettingsFlag::ReminderDisplayOn, true);
    AppSettings::Instance().SetFlag(SettingsFlag::ReminderVibration, true);
    // Index 4 reaches the sound service as level 3, and the vibration flag puts v0 before the p of
    // the script.
    AppSettings::Instance().SetIndexVolume(4);
    // Any state other than the expected 1 would do, so that the change made by the reminder can be
    // seen.
    device().settings().SetDisplayPowerState(4);
    SetMissedCalls(1);
    MissedCallNotifier::Start();
    MissedCallNotifier::OnCountChanged(MissedCallNotifier::kMissedCalls);
    EXPECT_EQ(device().settings().displayPowerState(), 1u);
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].script, u"v0p");
    EXPECT_EQ(Plays()[0].level, 3u) << "60 percent";
}

// The test writes no count itself: delivering the message raises it, so the whole way from the
// message store to the reminder is covered.
TEST_F(MissedCallNotifierTest, AnUnreadSmsRemindsWithItsOwnArguments)
{
    MissedCallNotifier::Start();
    const platform::StoredMessage message{.values = {{.tag = PR_SUBJECT_W, .text = u"Hello"},
                                                     {.tag = PR_MESSAGE_CLASS_W, .text = u"IPM.SMStext"}}};
    platform::EntryBytes id;
    ASSERT_EQ(device().messaging().Deliver(u"SMS", message, id), ERROR_SUCCESS);
    ASSERT_TRUE(PumpMessagesUntil([&] { return Reminder(u"-rum").has_value(); }));
    EXPECT_EQ(GetUnreadMessageCount(), 1u);
    EXPECT_FALSE(Reminder(u"-rmc"));
}

TEST_F(MissedCallNotifierTest, ACountChangeWhileTheMainWindowIsMissingStartsNothing)
{
    // The program's window is missing for a moment, as while it is made anew;
    // its folder is stored, so a lookup that starts the program would start it.
    ASSERT_TRUE(DestroyWindow(std::exchange(mainWindow_, 0)));
    ASSERT_TRUE(SaveAppPath(u"\\Program Files\\Tolvar"));
    MissedCallNotifier::Start();
    // Watches are told one change after the other on one thread: once the
    // marker's change is told, the count's has been.
    constexpr WCHAR kMarkerKey[] = u"Software\\MissedCallNotifierTest";
    // Gives the key a first value, so that it exists when the watch is set and the later write of
    // 1 is a change.
    SetState(kMarkerKey, u"Marker", 0);
    // Manual reset, so the event stays set when the marker is told before the test begins to wait.
    const HANDLE told = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HREGNOTIFY marker = 0;
    ASSERT_EQ(RegistryNotifyCallback(HKEY_CURRENT_USER, kMarkerKey, u"Marker", SetEventOfWatch, DWORD(told),
                                     nullptr, &marker),
              S_OK);
    // The count has to be written before the marker; the other way round, the event could be set
    // before the count's watch has run.
    SetState(u"System\\State\\Messages\\SMS\\Unread", u"Count", 1);
    SetState(kMarkerKey, u"Marker", 1);

    // The clock stands still during this wait. A callback for the count that slept on it would
    // hold the marker's back, and the wait would fail.
    const bool toldInTime = AwaitObject(told) == WAIT_OBJECT_0;
    if (!toldInTime)
        AdvanceClock(500); // a start that sleeps on the clock ends, and so can the test
    EXPECT_TRUE(toldInTime) << "the count's change is told without waiting on the clock";
    // The list contains the test's own process as well; once that is taken out, anything left was
    // started by the notifier.
    auto started = ListedProcesses();
    std::erase_if(started,
                  [](const platform::ProcessRecord& record) { return record.id == GetCurrentProcessId(); });
    EXPECT_TRUE(started.empty()) << "the program does not start itself";
    // The watch is closed before its event, as a late callback would otherwise set a handle that
    // is already closed.
    RegistryCloseNotification(marker);
    CloseHandle(told);
}

} // namespace
