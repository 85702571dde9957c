// notifications [fire ID] | raise-event N
#include "DeviceTool.h"
#include "NumberArgument.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/remote/RemoteNotifications.h"
#include "platform/device/wire/NotificationWire.h"
#include "platform/notify/notify.h"

#include <cstdio>

namespace {

// Lists the device's notifications, fires one of them or raises an event, each through a
// RemoteNotifications made on the tool's channel for that command. A listing takes the handles
// first, then reads each record, and Trigger and Text make its fields printable; an absent string
// shows as a bare dash, an empty one as a pair of quotes. The handle that opens a line is the word
// "fire" takes back.
std::string Text(const std::optional<std::u16string>& text)
{
    return text ? "\"" + platform::ToUtf8(*text) + "\"" : "-";
}

std::string Trigger(const platform::NotificationRecord& record)
{
    // The longest text is the time: with six 16-bit fields of five digits each it takes 5 + 30 + 5
    // = 40 characters, so 64 leave room for the null.
    char text[64];
    const SYSTEMTIME& time = record.startTime;
    switch (record.type) {
    case CNT_EVENT:
        std::snprintf(text, sizeof text, "event %u", record.event);
        break;
    case CNT_TIME:
        std::snprintf(text, sizeof text, "time %04u-%02u-%02uT%02u:%02u:%02u", time.wYear, time.wMonth,
                      time.wDay, time.wHour, time.wMinute, time.wSecond);
        break;
    // A type without a form of its own is shown by its number, so the listing still has a line for
    // it.
    default:
        std::snprintf(text, sizeof text, "type %u", record.type);
        break;
    }
    return text;
}

// The notification goes off now: its program starts as when its time or
// its event comes.
int FireNotification(platform::RemoteNotifications& notifications, const std::string& id)
{
    // Read as hexadecimal even without "0x": "10" means handle 0x10, the same as "00000010" in the
    // listing.
    const auto handle = NumberArgument<HANDLE>(id, NumberForm::Handle);
    if (!handle)
        return 2;
    switch (notifications.Fire(*handle)) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_NOT_SUPPORTED:
        std::fprintf(stderr, "devicectl: notification %08x starts no program\n", *handle);
        return 1;
    case ERROR_INVALID_PARAMETER:
        std::fprintf(stderr, "devicectl: no notification %08x\n", *handle);
        return 1;
    // Other failures give 1 without a message from here.
    default:
        return 1;
    }
}

} // namespace

int NotificationListCommand(DeviceTool& tool, const Arguments& arguments)
{
    platform::RemoteNotifications notifications(tool.channel);
    if (arguments.size() == 2 && arguments[0] == "fire")
        return FireNotification(notifications, arguments[1]);
    if (!arguments.empty())
        return 2;
    std::vector<HANDLE> handles;
    if (notifications.Handles(handles) != ERROR_SUCCESS)
        return 1;
    for (HANDLE handle : handles) {
        platform::NotificationRecord record;
        // A record that cannot be read, for instance because the notification went away after the
        // handles were taken, is left out; the rest are still listed and the command returns 0.
        if (notifications.Get(handle, record) != ERROR_SUCCESS)
            continue;
        std::printf("%08x %s %s %s\n", handle, Trigger(record).c_str(), Text(record.application).c_str(),
                    Text(record.arguments).c_str());
    }
    return 0;
}

int RaiseEventCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (arguments.size() != 1)
        return 2;
    // Unlike a handle, an event number is decimal without "0x", which is also how Trigger prints
    // it.
    const auto event = NumberArgument<DWORD>(arguments[0], NumberForm::Decimal);
    if (!event)
        return 2;
    platform::RemoteNotifications notifications(tool.channel);
    return notifications.RaiseEvent(*event, u"") == ERROR_SUCCESS ? 0 : 1;
}
