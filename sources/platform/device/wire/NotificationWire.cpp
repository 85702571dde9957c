#include "platform/device/wire/NotificationWire.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ServiceAnswer.h"
#include "platform/device/wire/ServiceCall.h"
#include "platform/device/wire/ServiceMessage.h"

namespace platform::wire {

namespace {

void WriteOptionalText(WireWriter& writer, const std::optional<std::u16string>& text)
{
    writer.Optional(text, [](WireWriter& w, std::u16string_view value) { w.Text(value); });
}

bool ReadOptionalText(WireReader& reader, std::optional<std::u16string>& text)
{
    return reader.Optional(text, [](WireReader& r, std::u16string& value) { return r.Text(value); });
}

bool ReadHandle(WireReader& reader, HANDLE& handle)
{
    return reader.U32(handle);
}

void WriteTime(WireWriter& writer, const SYSTEMTIME& time)
{
    for (const WORD part : {time.wYear, time.wMonth, time.wDayOfWeek, time.wDay, time.wHour, time.wMinute,
                            time.wSecond, time.wMilliseconds})
        writer.U32(part);
}

bool ReadTime(WireReader& reader, SYSTEMTIME& time)
{
    for (WORD* part : {&time.wYear, &time.wMonth, &time.wDayOfWeek, &time.wDay, &time.wHour, &time.wMinute,
                       &time.wSecond, &time.wMilliseconds}) {
        uint32_t value = 0;
        if (!reader.U32(value) || value > 0xFFFF)
            return false;
        *part = WORD(value);
    }
    return true;
}

} // namespace

void WriteNotification(WireWriter& writer, const NotificationRecord& record)
{
    writer.U32(record.handle).U32(record.status).U32(record.type).U32(record.event);
    WriteOptionalText(writer, record.application);
    WriteOptionalText(writer, record.arguments);
    WriteTime(writer, record.startTime);
    WriteTime(writer, record.endTime);
    writer.U64(record.dueTime).Optional(record.alert, [](WireWriter& w, const UserAlert& alert) {
        w.U32(alert.actionFlags);
        WriteOptionalText(w, alert.dialogTitle);
        WriteOptionalText(w, alert.dialogText);
        WriteOptionalText(w, alert.sound);
        w.U32(alert.maxSound).U32(alert.reserved);
    });
}

bool ReadNotification(WireReader& reader, NotificationRecord& record)
{
    return reader.U32(record.handle) && reader.U32(record.status) && reader.U32(record.type) &&
           reader.U32(record.event) && ReadOptionalText(reader, record.application) &&
           ReadOptionalText(reader, record.arguments) && ReadTime(reader, record.startTime) &&
           ReadTime(reader, record.endTime) && reader.U64(record.dueTime) &&
           reader.Optional(record.alert, [](WireReader& r, UserAlert& alert) {
               return r.U32(alert.actionFlags) && ReadOptionalText(r, alert.dialogTitle) &&
                      ReadOptionalText(r, alert.dialogText) && ReadOptionalText(r, alert.sound) &&
                      r.U32(alert.maxSound) && r.U32(alert.reserved);
           });
}

std::vector<uint8_t> AnswerNotificationRequest(NotificationService& notifications, WireReader& request)
{
    uint8_t call = 0;
    if (!request.U8(call))
        return StatusAnswer(ERROR_INVALID_PARAMETER);
    uint32_t handle = 0;
    NotificationRecord record;
    switch (NotificationCall(call)) {
    case NotificationCall::Set: {
        uint32_t replaced = 0;
        return AnswerCall(
            request, request.U32(replaced) && ReadNotification(request, record),
            [&] { return notifications.Set(replaced, record, handle); },
            [&](WireWriter& writer) { writer.U32(handle); });
    }
    case NotificationCall::Clear:
        return AnswerCall(
            request, request.U32(handle), [&] { return notifications.Clear(handle); }, kNoResults);
    case NotificationCall::Handles: {
        std::vector<HANDLE> handles;
        return AnswerCall(
            request, true, [&] { return notifications.Handles(handles); },
            [&](WireWriter& writer) {
                writer.List(handles, [](WireWriter& w, HANDLE each) { w.U32(each); });
            });
    }
    case NotificationCall::Get:
        return AnswerCall(
            request, request.U32(handle), [&] { return notifications.Get(handle, record); },
            [&](WireWriter& writer) { WriteNotification(writer, record); });
    case NotificationCall::RaiseEvent: {
        uint32_t event = 0;
        std::u16string end;
        return AnswerCall(
            request, request.U32(event) && request.Text(end),
            [&] { return notifications.RaiseEvent(event, end); }, kNoResults);
    }
    }
    return StatusAnswer(ERROR_INVALID_PARAMETER);
}

DWORD RemoteNotifications::Set(HANDLE replaced, const NotificationRecord& record, HANDLE& handle)
{
    WireWriter request = ServiceMessage(NotificationCall::Set);
    request.U32(replaced);
    WriteNotification(request, record);
    return CallForResult(channel_.get(), request, handle, ReadHandle);
}

DWORD RemoteNotifications::Clear(HANDLE handle)
{
    WireWriter request = ServiceMessage(NotificationCall::Clear);
    request.U32(handle);
    return CallService(channel_.get(), request);
}

DWORD RemoteNotifications::Handles(std::vector<HANDLE>& handles)
{
    return CallForResult(
        channel_.get(), ServiceMessage(NotificationCall::Handles), handles,
        [](WireReader& reader, std::vector<HANDLE>& read) { return reader.List(read, ReadHandle); });
}

DWORD RemoteNotifications::Get(HANDLE handle, NotificationRecord& record)
{
    WireWriter request = ServiceMessage(NotificationCall::Get);
    request.U32(handle);
    return CallForResult(channel_.get(), request, record, ReadNotification);
}

DWORD RemoteNotifications::RaiseEvent(DWORD event, std::u16string_view endOfCommandLine)
{
    WireWriter request = ServiceMessage(NotificationCall::RaiseEvent);
    request.U32(event).Text(endOfCommandLine);
    return CallService(channel_.get(), request);
}

} // namespace platform::wire
