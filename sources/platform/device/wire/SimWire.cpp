/*
 * Turns SIM entries and change pushes into wire bytes and reads entries back, field by field in
 * one fixed order that the writer and reader must share.
 */
#include "platform/device/wire/SimWire.h"

namespace platform::wire {

void WriteSimEntry(WireWriter& writer, const SimEntry& entry)
{
    writer.U32(entry.index)
        .Text(entry.number)
        .U32(entry.addressType)
        .U32(entry.numberingPlan)
        .Text(entry.text);
}

bool ReadSimEntry(WireReader& reader, SimEntry& entry)
{
    return reader.U32(entry.index) && reader.Text(entry.number) && reader.U32(entry.addressType) &&
           reader.U32(entry.numberingPlan) && reader.Text(entry.text);
}

std::vector<uint8_t> SimChangePush(DWORD watch, const SimChange& change)
{
    WireWriter writer = ServiceMessage(SimPush::Change);
    // The watch comes first, so the receiving process can find whose change it is.
    writer.U32(watch).U32(change.code).U32(change.index);
    return writer.Take();
}

} // namespace platform::wire
