/*
 * Encodes process records and the memory read size, and builds the pushes and the exit note. Each
 * builder opens with ServiceMessage and the number of the message, adds the fields in the order
 * given beside that number in the header, and hands the bytes over with Take.
 */
#include "platform/device/wire/ProcessWire.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/kernel/ProcessMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace platform::wire {

void WriteProcessRecord(WireWriter& writer, const ProcessRecord& record)
{
    writer.U32(record.id)
        .U32(record.parentId)
        .U32(record.hostProcessId)
        .Text(record.modulePath)
        .Text(record.commandLine)
        .Flag(record.running)
        .U32(record.exitCode)
        .U64(record.requests);
}

bool ReadProcessRecord(WireReader& reader, ProcessRecord& record)
{
    return reader.U32(record.id) && reader.U32(record.parentId) && reader.U32(record.hostProcessId) &&
           reader.Text(record.modulePath) && reader.Text(record.commandLine) && reader.Flag(record.running) &&
           reader.U32(record.exitCode) && reader.U64(record.requests);
}

void WriteMemoryReadSize(WireWriter& writer, MemoryReadSize size)
{
    writer.U32(size.bytes);
}

bool ReadMemoryReadSize(WireReader& reader, MemoryReadSize& size)
{
    // The limit is part of decoding: 1048576 bytes can be read, 1048577 fails. The number is
    // already stored by then, so trust the result, not size.
    return reader.U32(size.bytes) && size.bytes <= kMaxMemoryRead;
}

std::vector<uint8_t> ProcessReadMemoryPush(uint64_t token, uint64_t address, uint32_t size)
{
    WireWriter writer = ServiceMessage(ProcessPush::ReadMemory);
    // The MemoryRead note starts with a token too, which matches the answer to this request.
    writer.U64(token).U64(address).U32(size);
    return writer.Take();
}

std::vector<uint8_t> ProcessEndPush(DWORD exitCode)
{
    WireWriter writer = ServiceMessage(ProcessPush::End);
    writer.U32(exitCode);
    return writer.Take();
}

std::vector<uint8_t> ProcessExitingNote(DWORD exitCode)
{
    WireWriter writer = ServiceMessage(ProcessNote::Exiting);
    writer.U32(exitCode);
    return writer.Take();
}

} // namespace platform::wire
