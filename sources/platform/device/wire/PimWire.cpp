/*
 * Converts the PIM structs to and from wire fields and builds the change push. Larger codecs are
 * made of smaller ones: a PimRecordRead carries a whole PimRecord and a whole PimItemSummary, and
 * both of those hand their properties to WireValue. The two sides of a pair go through the same
 * fields in the same order, and a reader stops at the first field that fails.
 */
#include "platform/device/wire/PimWire.h"

#include "platform/device/wire/ServiceMessage.h"

namespace platform::wire {

void WritePimProperty(WireWriter& writer, const PimProperty& property)
{
    // The number, the text and the bytes are all written whatever the id is, so the reader needs
    // no rule about which of them a property uses.
    writer.U32(property.id).U64(property.number).Text(property.text).Bytes(property.bytes);
}

bool ReadPimProperty(WireReader& reader, PimProperty& property)
{
    return reader.U32(property.id) && reader.U64(property.number) && reader.Text(property.text) &&
           reader.Bytes(property.bytes);
}

void WritePimDatabase(WireWriter& writer, const PimDatabase& database)
{
    writer.U32(database.oid).Text(database.name).U32(database.type);
}

bool ReadPimDatabase(WireReader& reader, PimDatabase& database)
{
    return reader.U32(database.oid) && reader.Text(database.name) && reader.U32(database.type);
}

void WritePimRecord(WireWriter& writer, const PimRecord& record)
{
    writer.U32(record.oid).U32(record.database);
    WireValue<PimProperties>::Write(writer, record.properties);
}

bool ReadPimRecord(WireReader& reader, PimRecord& record)
{
    return reader.U32(record.oid) && reader.U32(record.database) &&
           WireValue<PimProperties>::Read(reader, record.properties);
}

void WritePimItemSummary(WireWriter& writer, const PimItemSummary& summary)
{
    writer.U32(summary.itemType).U32(summary.oid);
    WireValue<PimProperties>::Write(writer, summary.texts);
    // Only a u32 about the picture goes here; picture bytes travel in a PimPicture.
    writer.U32(summary.pictureBytes);
}

bool ReadPimItemSummary(WireReader& reader, PimItemSummary& summary)
{
    return reader.U32(summary.itemType) && reader.U32(summary.oid) &&
           WireValue<PimProperties>::Read(reader, summary.texts) && reader.U32(summary.pictureBytes);
}

void WritePimRecordRead(WireWriter& writer, const PimRecordRead& read)
{
    // The record and the summary follow whatever the status is. The layout thus stays the same for
    // a failed read, and ReadPimRecordRead need not look at the status to know what comes next.
    writer.U32(read.oid).U32(read.status);
    WritePimRecord(writer, read.record);
    writer.U32(read.item);
    WritePimItemSummary(writer, read.summary);
}

bool ReadPimRecordRead(WireReader& reader, PimRecordRead& read)
{
    return reader.U32(read.oid) && reader.U32(read.status) && ReadPimRecord(reader, read.record) &&
           reader.U32(read.item) && ReadPimItemSummary(reader, read.summary);
}

void WritePimPicture(WireWriter& writer, const PimPicture& picture)
{
    writer.U32(picture.item).U32(picture.status).Bytes(picture.bytes);
}

bool ReadPimPicture(WireReader& reader, PimPicture& picture)
{
    return reader.U32(picture.item) && reader.U32(picture.status) && reader.Bytes(picture.bytes);
}

void WritePimChange(WireWriter& writer, const PimChange& change)
{
    writer.U32(change.type).U32(change.oid).U32(change.parent);
}

bool ReadPimChange(WireReader& reader, PimChange& change)
{
    return reader.U32(change.type) && reader.U32(change.oid) && reader.U32(change.parent);
}

void WritePimWrite(WireWriter& writer, const PimWrite& write)
{
    writer.U32(write.item);
    WireValue<PimProperties>::Write(writer, write.properties);
}

bool ReadPimWrite(WireReader& reader, PimWrite& write)
{
    return reader.U32(write.item) && WireValue<PimProperties>::Read(reader, write.properties);
}

std::vector<uint8_t> PimChangePush(DWORD watch, const PimChange& change)
{
    WireWriter writer = ServiceMessage(PimPush::Change);
    // The watch number goes ahead of the change, so the receiver knows whose change it is before
    // it reads the rest.
    writer.U32(watch);
    WritePimChange(writer, change);
    return writer.Take();
}

} // namespace platform::wire
