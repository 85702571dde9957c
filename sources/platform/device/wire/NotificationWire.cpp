/*
 * Turns a notification record into wire fields and back. WriteNotification and ReadNotification go
 * through the fields in one fixed order without field tags, using the local helpers for optional
 * texts and times, so a change on one side needs the same change on the other. A new layout would
 * also no longer match a table saved with the old one.
 */
#include "platform/device/wire/NotificationWire.h"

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

void WriteTime(WireWriter& writer, const SYSTEMTIME& time)
{
    // Each 16-bit part is widened to a u32. The order of this list must match the one in ReadTime.
    for (const WORD part : {time.wYear, time.wMonth, time.wDayOfWeek, time.wDay, time.wHour, time.wMinute,
                            time.wSecond, time.wMilliseconds})
        writer.U32(part);
}

bool ReadTime(WireReader& reader, SYSTEMTIME& time)
{
    for (WORD* part : {&time.wYear, &time.wMonth, &time.wDayOfWeek, &time.wDay, &time.wHour, &time.wMinute,
                       &time.wSecond, &time.wMilliseconds}) {
        uint32_t value = 0;
        // A part must fit a WORD: 65535 is accepted, while 65536 fails the read instead of being
        // cut to 0. Parts before the failing one are already stored.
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
    // The && chain reads left to right and stops at the first failure, which leaves record partly
    // filled, so drop it on false.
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

} // namespace platform::wire
