#include "platform/notify/NotificationBuffer.h"

#include "platform/notify/notify.h"

#include <cstring>

namespace platform {

namespace {

constexpr size_t Aligned(size_t offset, size_t alignment)
{
    return (offset + alignment - 1) / alignment * alignment;
}

constexpr size_t kTriggerOffset =
    Aligned(sizeof(CE_NOTIFICATION_INFO_HEADER), alignof(CE_NOTIFICATION_TRIGGER));
constexpr size_t kAlertOffset =
    Aligned(kTriggerOffset + sizeof(CE_NOTIFICATION_TRIGGER), alignof(CE_USER_NOTIFICATION));

size_t TextSize(const std::optional<std::u16string>& text)
{
    return text ? (text->size() + 1) * sizeof(WCHAR) : 0;
}

size_t StringsOffset(const NotificationRecord& record)
{
    return record.alert ? kAlertOffset + sizeof(CE_USER_NOTIFICATION)
                        : kTriggerOffset + sizeof(CE_NOTIFICATION_TRIGGER);
}

// Copies the strings in one after another.
class StringWriter {
public:
    StringWriter(BYTE* buffer, size_t offset) : buffer_(buffer), offset_(offset) {}

    WCHAR* Put(const std::optional<std::u16string>& text)
    {
        if (!text)
            return nullptr;
        BYTE* at = buffer_ + offset_;
        const WCHAR end = 0;
        std::memcpy(at, text->data(), text->size() * sizeof(WCHAR));
        std::memcpy(at + text->size() * sizeof(WCHAR), &end, sizeof end);
        offset_ += TextSize(text);
        return reinterpret_cast<WCHAR*>(at);
    }

private:
    BYTE* buffer_;
    size_t offset_;
};

} // namespace

size_t NotificationBuffer::Size(const NotificationRecord& record)
{
    size_t size = StringsOffset(record) + TextSize(record.application) + TextSize(record.arguments);
    if (record.alert)
        size += TextSize(record.alert->dialogTitle) + TextSize(record.alert->dialogText) +
                TextSize(record.alert->sound);
    return size;
}

void NotificationBuffer::Pack(const NotificationRecord& record, BYTE* buffer)
{
    StringWriter strings(buffer, StringsOffset(record));
    const CE_NOTIFICATION_TRIGGER trigger{.dwSize = kCeNotificationTriggerSize,
                                          .dwType = record.type,
                                          .dwEvent = record.event,
                                          .lpszApplication = strings.Put(record.application),
                                          .lpszArguments = strings.Put(record.arguments),
                                          .stStartTime = record.startTime,
                                          .stEndTime = record.endTime};
    std::memcpy(buffer + kTriggerOffset, &trigger, sizeof trigger);
    CE_USER_NOTIFICATION* alertAt = nullptr;
    if (const auto& alert = record.alert) {
        const CE_USER_NOTIFICATION packed{.ActionFlags = alert->actionFlags,
                                          .pwszDialogTitle = strings.Put(alert->dialogTitle),
                                          .pwszDialogText = strings.Put(alert->dialogText),
                                          .pwszSound = strings.Put(alert->sound),
                                          .nMaxSound = alert->maxSound,
                                          .dwReserved = alert->reserved};
        std::memcpy(buffer + kAlertOffset, &packed, sizeof packed);
        alertAt = reinterpret_cast<CE_USER_NOTIFICATION*>(buffer + kAlertOffset);
    }
    const CE_NOTIFICATION_INFO_HEADER header{
        .hNotification = record.handle,
        .dwStatus = record.status,
        .pcent = reinterpret_cast<CE_NOTIFICATION_TRIGGER*>(buffer + kTriggerOffset),
        .pceun = alertAt};
    std::memcpy(buffer, &header, sizeof header);
}

} // namespace platform
