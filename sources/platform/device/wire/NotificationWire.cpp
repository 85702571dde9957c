#include "platform/device/wire/NotificationWire.h"

#include "platform/base/errors.h"
#include "platform/device/wire/DeviceServiceId.h"

namespace platform::wire {

namespace {

WireWriter Message(NotificationCall call)
{
    WireWriter writer;
    writer.U8(uint8_t(DeviceServiceId::Notifications)).U8(uint8_t(call));
    return writer;
}

std::vector<uint8_t> Status(DWORD status)
{
    WireWriter writer;
    writer.U32(status);
    return writer.Take();
}

void WriteOptionalText(WireWriter& writer, const std::optional<std::u16string>& text)
{
    writer.U8(text.has_value());
    if (text)
        writer.Text(*text);
}

bool ReadOptionalText(WireReader& reader, std::optional<std::u16string>& text)
{
    uint8_t present = 0;
    if (!reader.U8(present) || present > 1)
        return false;
    if (!present) {
        text.reset();
        return true;
    }
    text.emplace();
    return reader.Text(*text);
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
    writer.U64(record.dueTime).U8(record.alert.has_value());
    if (const auto& alert = record.alert) {
        writer.U32(alert->actionFlags);
        WriteOptionalText(writer, alert->dialogTitle);
        WriteOptionalText(writer, alert->dialogText);
        WriteOptionalText(writer, alert->sound);
        writer.U32(alert->maxSound).U32(alert->reserved);
    }
}

bool ReadNotification(WireReader& reader, NotificationRecord& record)
{
    uint8_t hasAlert = 0;
    if (!reader.U32(record.handle) || !reader.U32(record.status) || !reader.U32(record.type) ||
        !reader.U32(record.event) || !ReadOptionalText(reader, record.application) ||
        !ReadOptionalText(reader, record.arguments) || !ReadTime(reader, record.startTime) ||
        !ReadTime(reader, record.endTime) || !reader.U64(record.dueTime) || !reader.U8(hasAlert) ||
        hasAlert > 1)
        return false;
    if (!hasAlert) {
        record.alert.reset();
        return true;
    }
    UserAlert& alert = record.alert.emplace();
    return reader.U32(alert.actionFlags) && ReadOptionalText(reader, alert.dialogTitle) &&
           ReadOptionalText(reader, alert.dialogText) && ReadOptionalText(reader, alert.sound) &&
           reader.U32(alert.maxSound) && reader.U32(alert.reserved);
}

std::vector<uint8_t> AnswerNotificationRequest(NotificationService& notifications, WireReader& request)
{
    uint8_t call = 0;
    if (!request.U8(call))
        return Status(ERROR_INVALID_PARAMETER);
    switch (NotificationCall(call)) {
    case NotificationCall::Set: {
        uint32_t replaced = 0;
        NotificationRecord record;
        if (!request.U32(replaced) || !ReadNotification(request, record) || !request.AtEnd())
            break;
        HANDLE handle = 0;
        const DWORD status = notifications.Set(replaced, record, handle);
        WireWriter writer;
        writer.U32(status);
        if (status == ERROR_SUCCESS)
            writer.U32(handle);
        return writer.Take();
    }
    case NotificationCall::Clear: {
        uint32_t handle = 0;
        if (!request.U32(handle) || !request.AtEnd())
            break;
        return Status(notifications.Clear(handle));
    }
    case NotificationCall::Handles: {
        if (!request.AtEnd())
            break;
        std::vector<HANDLE> handles;
        const DWORD status = notifications.Handles(handles);
        WireWriter writer;
        writer.U32(status);
        if (status == ERROR_SUCCESS) {
            writer.U32(uint32_t(handles.size()));
            for (const HANDLE handle : handles)
                writer.U32(handle);
        }
        return writer.Take();
    }
    case NotificationCall::Get: {
        uint32_t handle = 0;
        if (!request.U32(handle) || !request.AtEnd())
            break;
        NotificationRecord record;
        const DWORD status = notifications.Get(handle, record);
        WireWriter writer;
        writer.U32(status);
        if (status == ERROR_SUCCESS)
            WriteNotification(writer, record);
        return writer.Take();
    }
    case NotificationCall::RaiseEvent: {
        uint32_t event = 0;
        std::u16string end;
        if (!request.U32(event) || !request.Text(end) || !request.AtEnd())
            break;
        return Status(notifications.RaiseEvent(event, end));
    }
    }
    return Status(ERROR_INVALID_PARAMETER);
}

DWORD RemoteNotifications::Call(const WireWriter& request,
                                const std::function<bool(WireReader&)>& readResults)
{
    const auto answer = channel_->Request(request.data());
    if (!answer)
        return RPC_S_SERVER_UNAVAILABLE;
    WireReader reader(*answer);
    uint32_t status = 0;
    if (!reader.U32(status))
        return RPC_S_SERVER_UNAVAILABLE;
    if (status != ERROR_SUCCESS)
        return status;
    if (readResults && !readResults(reader))
        return RPC_S_SERVER_UNAVAILABLE;
    return reader.AtEnd() ? ERROR_SUCCESS : RPC_S_SERVER_UNAVAILABLE;
}

DWORD RemoteNotifications::Set(HANDLE replaced, const NotificationRecord& record, HANDLE& handle)
{
    WireWriter request = Message(NotificationCall::Set);
    request.U32(replaced);
    WriteNotification(request, record);
    uint32_t set = 0;
    const DWORD status = Call(request, [&](WireReader& reader) { return reader.U32(set); });
    if (status == ERROR_SUCCESS)
        handle = set;
    return status;
}

DWORD RemoteNotifications::Clear(HANDLE handle)
{
    WireWriter request = Message(NotificationCall::Clear);
    request.U32(handle);
    return Call(request, {});
}

DWORD RemoteNotifications::Handles(std::vector<HANDLE>& handles)
{
    std::vector<HANDLE> read;
    const DWORD status = Call(Message(NotificationCall::Handles), [&](WireReader& reader) {
        uint32_t count = 0;
        if (!reader.U32(count))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t handle = 0;
            if (!reader.U32(handle))
                return false;
            read.push_back(handle);
        }
        return true;
    });
    if (status == ERROR_SUCCESS)
        handles = std::move(read);
    return status;
}

DWORD RemoteNotifications::Get(HANDLE handle, NotificationRecord& record)
{
    WireWriter request = Message(NotificationCall::Get);
    request.U32(handle);
    NotificationRecord read;
    const DWORD status = Call(request, [&](WireReader& reader) { return ReadNotification(reader, read); });
    if (status == ERROR_SUCCESS)
        record = std::move(read);
    return status;
}

DWORD RemoteNotifications::RaiseEvent(DWORD event, std::u16string_view endOfCommandLine)
{
    WireWriter request = Message(NotificationCall::RaiseEvent);
    request.U32(event).Text(endOfCommandLine);
    return Call(request, {});
}

} // namespace platform::wire
