/*
 * Registers, finds and clears the system's user notifications that start a given application.
 * Adding goes through MakeTrigger, which fills a trigger backed by the caller's text buffers;
 * finding and clearing share one walk, ForEachNotificationOf, and differ in their visitor. Nothing
 * is remembered here: each call asks the system again.
 */
#include "phone/LauncherNotifications.h"

#include "phone/MainWindowMessages.h"
#include "platform/notify/notify.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

namespace {

// The trigger's texts go into buffers of this many characters, terminator
// included.
constexpr size_t kTextBuffer = MAX_PATH;

// Holds the texts that a trigger points to, so it must outlive the trigger's use; the callers keep
// both in the same scope.
struct TriggerTexts {
    WCHAR application[kTextBuffer] = {};
    WCHAR arguments[kTextBuffer] = {};
};

// Cuts a text that is too long instead of failing: with a buffer of 260, a text of 300 characters
// keeps its first 259.
void CopyText(const WCHAR* text, WCHAR (&buffer)[kTextBuffer])
{
    const std::u16string_view view(text);
    const size_t length = std::min(view.size(), kTextBuffer - 1);
    std::copy_n(view.begin(), length, buffer);
    buffer[length] = 0;
}

CE_NOTIFICATION_TRIGGER MakeTrigger(DWORD type, DWORD event, const WCHAR* application, const WCHAR* arguments,
                                    TriggerTexts& texts)
{
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = kCeNotificationTriggerSize;
    trigger.dwType = type;
    trigger.dwEvent = event;
    CopyText(application, texts.application);
    trigger.lpszApplication = texts.application;
    // Without arguments the trigger's pointer stays null, as the zeroed structure left it.
    if (arguments) {
        CopyText(arguments, texts.arguments);
        trigger.lpszArguments = texts.arguments;
    }
    return trigger;
}

// Calls visit with each notification whose application contains the text,
// until it answers false.
void ForEachNotificationOf(const WCHAR* application,
                           const std::function<bool(HANDLE, const CE_NOTIFICATION_TRIGGER&)>& visit)
{
    DWORD count = 0;
    // The first call only asks for the number, which sizes the list for the second.
    CeGetUserNotificationHandles(nullptr, 0, &count);
    if (count == 0)
        return;
    std::vector<HANDLE> handles(count);
    if (!CeGetUserNotificationHandles(handles.data(), count, &count))
        return;
    // The number may have changed between the two calls, so the smaller of the two is used.
    handles.resize(std::min<size_t>(count, handles.size()));
    const std::u16string_view wanted(application);
    for (const HANDLE handle : handles) {
        DWORD size = 0;
        CeGetUserNotification(handle, 0, &size, nullptr);
        // A notification that cannot be queried leaves the size at 0 and is passed over; the walk
        // goes on.
        if (size < sizeof(CE_NOTIFICATION_INFO_HEADER))
            continue;
        std::vector<BYTE> buffer(size, 0);
        if (!CeGetUserNotification(handle, size, &size, buffer.data()))
            continue;
        const auto* header = reinterpret_cast<const CE_NOTIFICATION_INFO_HEADER*>(buffer.data());
        // The trigger is reached through this round's buffer, so a visitor must not keep the
        // pointer.
        const CE_NOTIFICATION_TRIGGER* trigger = header->pcent;
        if (!trigger || !trigger->lpszApplication ||
            std::u16string_view(trigger->lpszApplication).find(wanted) == std::u16string_view::npos)
            continue;
        if (!visit(handle, *trigger))
            return;
    }
}

// Event 0 stands for every event.
bool EventMatches(DWORD wanted, const CE_NOTIFICATION_TRIGGER& trigger)
{
    return wanted == 0 || trigger.dwEvent == wanted;
}

} // namespace

HANDLE SetTimedNotification(const WCHAR* application, const WCHAR* arguments, const SYSTEMTIME* time)
{
    if (!application)
        return 0;
    TriggerTexts texts;
    CE_NOTIFICATION_TRIGGER trigger = MakeTrigger(CNT_TIME, 0, application, arguments, texts);
    if (time)
        trigger.stStartTime = *time;
    return CeSetUserNotificationEx(0, &trigger, nullptr);
}

// The application matches by containing the text, the arguments only as a whole; null arguments
// accept any. The first match wins.
HANDLE FindUserNotification(const WCHAR* application, const WCHAR* arguments)
{
    HANDLE found = 0;
    if (!application)
        return found;
    ForEachNotificationOf(application, [&](HANDLE handle, const CE_NOTIFICATION_TRIGGER& trigger) {
        if (arguments && (!trigger.lpszArguments || std::u16string_view(trigger.lpszArguments) != arguments))
            return true;
        found = handle;
        return false;
    });
    return found;
}

bool AddEventNotification(DWORD event, const WCHAR* application, const WCHAR* arguments)
{
    if (!application || !arguments)
        return false;
    TriggerTexts texts;
    CE_NOTIFICATION_TRIGGER trigger = MakeTrigger(CNT_EVENT, event, application, arguments, texts);
    return CeSetUserNotificationEx(0, &trigger, nullptr) != 0;
}

bool HasEventNotification(DWORD event, const WCHAR* application)
{
    bool found = false;
    if (!application)
        return found;
    ForEachNotificationOf(application, [&](HANDLE, const CE_NOTIFICATION_TRIGGER& trigger) {
        found = EventMatches(event, trigger);
        return !found;
    });
    return found;
}

// True also when nothing matched. The first notification that cannot be cleared ends the walk, and
// those after it stay. Clearing during the walk is possible because the handles were collected
// beforehand.
bool ClearEventNotifications(DWORD event, const WCHAR* application)
{
    bool cleared = true;
    if (!application)
        return cleared;
    ForEachNotificationOf(application, [&](HANDLE handle, const CE_NOTIFICATION_TRIGGER& trigger) {
        if (EventMatches(event, trigger) && !CeClearUserNotification(handle))
            cleared = false;
        return cleared;
    });
    return cleared;
}

void ScheduleWakeup()
{
    // The check keeps repeated calls from adding a second wake-up entry.
    if (!HasEventNotification(NOTIFICATION_EVENT_WAKEUP, kLauncherPath))
        AddEventNotification(NOTIFICATION_EVENT_WAKEUP, kLauncherPath, u"-wakeup");
}

void ClearWakeup()
{
    ClearEventNotifications(NOTIFICATION_EVENT_WAKEUP, kLauncherPath);
}
