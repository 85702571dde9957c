/*
 * Carries clipboard data over the wire; reader and writer must keep the same field order, as
 * nothing names the fields.
 */
#include "platform/device/wire/ClipboardWire.h"

namespace platform::wire {

void WriteClipboardData(WireWriter& writer, const ClipboardData& data)
{
    writer.Flag(data.present).U64(data.stamp).Bytes(data.bytes);
}

bool ReadClipboardData(WireReader& reader, ClipboardData& data)
{
    return reader.Flag(data.present) && reader.U64(data.stamp) && reader.Bytes(data.bytes);
}

} // namespace platform::wire
