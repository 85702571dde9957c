#include "phone/MissedCallNotifier.h"

#include "app/AppSettings.h"
#include "app/FileHelpers.h"
#include "app/Log.h"
#include "companion/MainWindowIdentity.h"
#include "companion/MainWindowLookup.h"
#include "phone/LauncherNotifications.h"
#include "phone/MainWindowMessages.h"
#include "phone/NotificationSoundQueue.h"
#include "phone/PhoneControl.h"
#include "phone/PhoneHost.h"
#include "phone/SoundEngine.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/time.h"
#include "platform/notify/notify.h"
#include "platform/registry/regext.h"
#include "platform/windows/message.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr std::array<DWORD, 5> kIntervalSeconds{60, 300, 600, 900, 1800};
// 1140, not 1440: the longest full time is 19 hours.
constexpr std::array<DWORD, 6> kFullTimeMinutes{30, 60, 180, 360, 720, 1140};
constexpr std::array<DWORD, 7> kVolumePercent{0xFFFFFFFF, 0, 20, 40, 60, 80, 100};
constexpr DWORD kDefaultVolumeIndex = 3;
constexpr uint64_t kFileTimeUnitsPerSecond = 10000000;

constexpr WCHAR kPhoneStateKey[] = u"System\\State\\Phone";
constexpr WCHAR kSmsUnreadKey[] = u"System\\State\\Messages\\SMS\\Unread";
constexpr WCHAR kMmsUnreadKey[] = u"System\\State\\Messages\\MMS\\Unread";

struct Notifier {
    bool started = false;
    bool missedActive = false;
    bool unreadActive = false;
    HREGNOTIFY missedWatch = 0;
    HREGNOTIFY smsWatch = 0;
    HREGNOTIFY mmsWatch = 0;
    DWORD intervalIndex = 0;
    DWORD fullTimeIndex = 0;
    DWORD missedCount = 0;
    DWORD unreadCount = 0;
    std::unique_ptr<NotificationSoundQueue> queue;
};

Notifier g_notifier;
// The watches belong to the device the process ran on before.
platform::ProcessState::Holder g_notifierReset([] { g_notifier = Notifier{}; });

// Out-of-range settings go back to their defaults and are saved.
void ResetOutOfRangeSettings()
{
    AppSettings& settings = AppSettings::Instance();
    bool changed = false;
    if (settings.GetIndexInterval() >= kIntervalSeconds.size()) {
        settings.SetIndexInterval(0);
        changed = true;
    }
    if (settings.GetIndexFullTime() >= kFullTimeMinutes.size()) {
        settings.SetIndexFullTime(0);
        changed = true;
    }
    if (settings.GetIndexVolume() >= kVolumePercent.size()) {
        settings.SetIndexVolume(kDefaultVolumeIndex);
        changed = true;
    }
    if (changed)
        settings.Save();
}

void TakeIndexCopies()
{
    const AppSettings& settings = AppSettings::Instance();
    g_notifier.intervalIndex = settings.GetIndexInterval();
    g_notifier.fullTimeIndex = settings.GetIndexFullTime();
}

DWORD IntervalSeconds()
{
    const DWORD index = AppSettings::Instance().GetIndexInterval();
    return kIntervalSeconds[index < kIntervalSeconds.size() ? index : 0];
}

DWORD FullTimeMinutes()
{
    const DWORD index = AppSettings::Instance().GetIndexFullTime();
    return kFullTimeMinutes[index < kFullTimeMinutes.size() ? index : 0];
}

// The engine's level for the volume setting: 6 keeps the category's volume.
DWORD SoundLevel()
{
    const DWORD index = AppSettings::Instance().GetIndexVolume();
    const DWORD percent = kVolumePercent[index < kVolumePercent.size() ? index : kDefaultVolumeIndex];
    return percent == 0xFFFFFFFF ? SoundEngine::kKeepLevel : percent / 20;
}

const std::u16string& SoundFile(DWORD kind)
{
    const AppSettings& settings = AppSettings::Instance();
    return kind == MissedCallNotifier::kMissedCalls ? settings.GetRingMissedCalls()
                                                    : settings.GetRingUnreadMessage();
}

const WCHAR* Arguments(DWORD kind)
{
    switch (kind) {
    case MissedCallNotifier::kMissedCalls:
        return u"-rmc";
    case MissedCallNotifier::kUnreadMessages:
        return u"-rum";
    default:
        return u"";
    }
}

bool& ActiveFlag(DWORD kind)
{
    return kind == MissedCallNotifier::kMissedCalls ? g_notifier.missedActive : g_notifier.unreadActive;
}

DWORD& Counter(DWORD kind)
{
    return kind == MissedCallNotifier::kMissedCalls ? g_notifier.missedCount : g_notifier.unreadCount;
}

void OnStateChanged(HREGNOTIFY notify, DWORD userData, const PBYTE data, const UINT size)
{
    try {
        if (!notify || !data || size < sizeof(DWORD) || userData > MissedCallNotifier::kUnreadMessages)
            return;
        DWORD value = 0;
        std::memcpy(&value, data, sizeof value);
        // This is the program's own registry thread: its window is looked
        // for, never started. Starting the program here, while its window is
        // made anew, would start a second copy and hold this thread on the
        // clock, and Stop waits for the thread when it closes the watches.
        if (const HWND window = FindMainWindow())
            PostMessageW(window, kMessageSetReminder, userData, value != 0 ? 1 : 0);
    } catch (...) {
        WriteLogWarning(u"MCN::SNC");
    }
}

void Watch(HREGNOTIFY& handle, const WCHAR* key, const WCHAR* value, DWORD userData)
{
    if (handle)
        return;
    if (FAILED(RegistryNotifyCallback(HKEY_CURRENT_USER, key, value, OnStateChanged, userData, nullptr,
                                      &handle)))
        handle = 0;
}

void CloseWatch(HREGNOTIFY& handle)
{
    if (handle)
        RegistryCloseNotification(handle);
    handle = 0;
}

bool CallInProgress()
{
    const PhoneHost* host = PhoneHost::Current();
    return host && host->callInProgress();
}

} // namespace

namespace MissedCallNotifier {

void Start()
{
    const AppSettings& settings = AppSettings::Instance();
    if (!settings.GetFlag(SettingsFlag::Reminders)) {
        if (g_notifier.started)
            Stop();
        return;
    }
    const bool firstStart = !g_notifier.started;
    if (!firstStart) {
        if (!g_notifier.missedActive && !g_notifier.unreadActive)
            return;
        if (settings.GetIndexInterval() == g_notifier.intervalIndex &&
            settings.GetIndexFullTime() == g_notifier.fullTimeIndex)
            return;
        SetReminder(kMissedCalls, kClear);
        SetReminder(kUnreadMessages, kClear);
        ResetOutOfRangeSettings();
        TakeIndexCopies();
    } else {
        g_notifier.started = true;
        ResetOutOfRangeSettings();
        TakeIndexCopies();
        if (!g_notifier.queue)
            g_notifier.queue = std::make_unique<NotificationSoundQueue>();
    }
    if (PhoneControl::GetMissedCallCount(false) != 0 && g_notifier.started) {
        g_notifier.missedCount = 0;
        SetReminder(kMissedCalls, kSchedule);
    }
    if (GetUnreadMessageCount() != 0)
        SetReminder(kUnreadMessages, kRestart);
    if (!firstStart)
        return;
    Watch(g_notifier.missedWatch, kPhoneStateKey, u"Missed Call Count", kMissedCalls);
    Watch(g_notifier.smsWatch, kSmsUnreadKey, u"Count", kUnreadMessages);
    Watch(g_notifier.mmsWatch, kMmsUnreadKey, u"Count", kUnreadMessages);
}

void Stop()
{
    g_notifier.started = false;
    SetReminder(kMissedCalls, kClear);
    SetReminder(kUnreadMessages, kClear);
    CloseWatch(g_notifier.missedWatch);
    CloseWatch(g_notifier.smsWatch);
    CloseWatch(g_notifier.mmsWatch);
    if (g_notifier.queue) {
        g_notifier.queue->Clear();
        g_notifier.queue.reset();
    }
}

void SetReminder(DWORD kind, DWORD action)
{
    if (kind != kMissedCalls && kind != kUnreadMessages)
        return;
    if ((action == kRestart || action == kSchedule) && !g_notifier.started)
        return;
    switch (action) {
    case kRestart:
        Counter(kind) = 0;
        [[fallthrough]];
    case kSchedule:
        if (!SoundFile(kind).empty() || AppSettings::Instance().GetFlag(SettingsFlag::ReminderVibration)) {
            ScheduleReminder(kind, true);
            ActiveFlag(kind) = true;
        }
        break;
    case kClear:
        if (g_notifier.queue)
            g_notifier.queue->Clear();
        [[fallthrough]];
    case kUnschedule:
        ScheduleReminder(kind, false);
        ActiveFlag(kind) = false;
        break;
    default:
        break;
    }
}

void ScheduleReminder(DWORD kind, bool enable)
{
    const WCHAR* arguments = Arguments(kind);
    if (const HANDLE found = FindUserNotification(kLauncherPath, arguments))
        CeClearUserNotification(found);
    if (!enable)
        return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    FILETIME fileTime{};
    if (!SystemTimeToFileTime(&now, &fileTime))
        return;
    uint64_t units = uint64_t(fileTime.dwHighDateTime) << 32 | fileTime.dwLowDateTime;
    units += uint64_t(IntervalSeconds()) * kFileTimeUnitsPerSecond;
    fileTime.dwLowDateTime = DWORD(units);
    fileTime.dwHighDateTime = DWORD(units >> 32);
    SYSTEMTIME due{};
    if (!FileTimeToSystemTime(&fileTime, &due))
        return;
    SetTimedNotification(kLauncherPath, arguments, &due);
}

void OnCountChanged(DWORD kind)
{
    try {
        if (!g_notifier.started) {
            SetReminder(kMissedCalls, kClear);
            SetReminder(kUnreadMessages, kClear);
            return;
        }
        if (kind != kMissedCalls && kind != kUnreadMessages)
            return;
        const uint64_t interval = IntervalSeconds();
        const uint64_t fullTime = uint64_t(FullTimeMinutes()) * 60;
        DWORD& count = Counter(kind);
        ++count;
        SetReminder(kind, count * interval < fullTime ? kSchedule : kUnschedule);
        const std::u16string path = SoundFile(kind);
        if (CallInProgress() || path.empty() || !FileExists(path) || !g_notifier.queue)
            return;
        g_notifier.queue->Play(path, SoundLevel(),
                               AppSettings::Instance().GetFlag(SettingsFlag::ReminderVibration));
    } catch (...) {
        WriteLogWarning(u"MCN:TP");
        throw;
    }
}

bool IsStarted()
{
    return g_notifier.started;
}

bool IsActive(DWORD kind)
{
    return kind == kMissedCalls ? g_notifier.missedActive
                                : kind == kUnreadMessages && g_notifier.unreadActive;
}

NotificationSoundQueue* SoundQueue()
{
    return g_notifier.queue.get();
}

} // namespace MissedCallNotifier

DWORD GetUnreadMessageCount()
{
    DWORD sms = 0;
    if (FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, kSmsUnreadKey, u"Count", &sms)))
        sms = 0;
    DWORD mms = 0;
    if (FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, kMmsUnreadKey, u"Count", &mms)))
        mms = 0;
    return sms + mms;
}
