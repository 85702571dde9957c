#include "platform/notify/notify.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/kernel/time.h"
#include "platform/notify/NotificationBuffer.h"
#include "platform/notify/NotificationService.h"

namespace {

using platform::NotificationRecord;

platform::NotificationService& Notifications()
{
    return platform::Device::Current().notifications();
}

std::optional<std::u16string> Text(const WCHAR* text)
{
    return text ? std::optional<std::u16string>(text) : std::nullopt;
}

// The UTC time a local time stands for, with the bias in force now.
std::optional<uint64_t> DueTime(const SYSTEMTIME& local)
{
    FILETIME localTime{};
    FILETIME utc{};
    if (!SystemTimeToFileTime(&local, &localTime) || !LocalFileTimeToFileTime(&localTime, &utc))
        return std::nullopt;
    return FileTimeToU64(utc);
}

} // namespace

HANDLE CeSetUserNotificationEx(HANDLE notification, CE_NOTIFICATION_TRIGGER* trigger,
                               CE_USER_NOTIFICATION* userNotification)
{
    if (!trigger || trigger->dwSize != kCeNotificationTriggerSize)
        return FailWith(ERROR_INVALID_PARAMETER, HANDLE(0));
    NotificationRecord record{.handle = 0,
                              .status = 0,
                              .type = trigger->dwType,
                              .event = trigger->dwEvent,
                              .application = Text(trigger->lpszApplication),
                              .arguments = Text(trigger->lpszArguments),
                              .startTime = trigger->stStartTime,
                              .endTime = trigger->stEndTime,
                              .dueTime = 0,
                              .alert = std::nullopt};
    if (record.type != CNT_EVENT) {
        const auto due = DueTime(record.startTime);
        if (!due || (record.type == CNT_PERIOD && !DueTime(record.endTime)))
            return FailWith(ERROR_INVALID_PARAMETER, HANDLE(0));
        record.dueTime = *due;
    }
    if (userNotification) {
        record.alert = platform::UserAlert{.actionFlags = userNotification->ActionFlags,
                                           .dialogTitle = Text(userNotification->pwszDialogTitle),
                                           .dialogText = Text(userNotification->pwszDialogText),
                                           .sound = Text(userNotification->pwszSound),
                                           .maxSound = userNotification->nMaxSound,
                                           .reserved = userNotification->dwReserved};
    }
    HANDLE handle = 0;
    if (const DWORD status = Notifications().Set(notification, record, handle); status != ERROR_SUCCESS)
        return FailWith(status, HANDLE(0));
    return handle;
}

BOOL CeClearUserNotification(HANDLE notification)
{
    if (const DWORD status = Notifications().Clear(notification); status != ERROR_SUCCESS)
        return FailWith(status, FALSE);
    return TRUE;
}

BOOL CeGetUserNotificationHandles(HANDLE* handles, DWORD count, LPDWORD needed)
{
    if (!needed || (!handles && count != 0))
        return FailWith(ERROR_INVALID_PARAMETER, FALSE);
    std::vector<HANDLE> stored;
    if (const DWORD status = Notifications().Handles(stored); status != ERROR_SUCCESS)
        return FailWith(status, FALSE);
    *needed = DWORD(stored.size());
    if (stored.size() > count)
        return FailWith(ERROR_INSUFFICIENT_BUFFER, FALSE);
    std::ranges::copy(stored, handles);
    return TRUE;
}

BOOL CeGetUserNotification(HANDLE notification, DWORD bufferSize, LPDWORD needed, LPBYTE buffer)
{
    if (!needed || (!buffer && bufferSize != 0))
        return FailWith(ERROR_INVALID_PARAMETER, FALSE);
    NotificationRecord record;
    if (const DWORD status = Notifications().Get(notification, record); status != ERROR_SUCCESS)
        return FailWith(status, FALSE);
    const size_t size = platform::NotificationBuffer::Size(record);
    *needed = DWORD(size);
    if (bufferSize < size)
        return FailWith(ERROR_INSUFFICIENT_BUFFER, FALSE);
    platform::NotificationBuffer::Pack(record, buffer);
    return TRUE;
}

BOOL CeEventHasOccurred(LONG event, WCHAR* endOfCommandLine)
{
    if (event <= LONG(NOTIFICATION_EVENT_NONE) || event > LONG(NOTIFICATION_EVENT_LAST))
        return FailWith(ERROR_INVALID_PARAMETER, FALSE);
    if (const DWORD status =
            Notifications().RaiseEvent(DWORD(event), endOfCommandLine ? endOfCommandLine : u"");
        status != ERROR_SUCCESS)
        return FailWith(status, FALSE);
    return TRUE;
}
