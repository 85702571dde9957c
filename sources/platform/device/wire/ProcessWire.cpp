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
        .U32(record.exitCode);
}

bool ReadProcessRecord(WireReader& reader, ProcessRecord& record)
{
    return reader.U32(record.id) && reader.U32(record.parentId) && reader.U32(record.hostProcessId) &&
           reader.Text(record.modulePath) && reader.Text(record.commandLine) && reader.Flag(record.running) &&
           reader.U32(record.exitCode);
}

void WriteMemoryReadSize(WireWriter& writer, MemoryReadSize size)
{
    writer.U32(size.bytes);
}

bool ReadMemoryReadSize(WireReader& reader, MemoryReadSize& size)
{
    return reader.U32(size.bytes) && size.bytes <= kMaxMemoryRead;
}

std::vector<uint8_t> ProcessReadMemoryPush(uint64_t token, uint64_t address, uint32_t size)
{
    WireWriter writer = ServiceMessage(ProcessPush::ReadMemory);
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

DWORD RemoteProcesses::Start(DWORD, std::u16string_view modulePath, std::u16string_view commandLine,
                             ProcessRecord& started)
{
    return Invoke<process_calls::Start>(channel_.get(), modulePath, commandLine, started);
}

DWORD RemoteProcesses::Find(DWORD processId, ProcessRecord& record)
{
    return Invoke<process_calls::Find>(channel_.get(), processId, record);
}

std::vector<ProcessRecord> RemoteProcesses::List()
{
    return Invoke<process_calls::List>(channel_.get());
}

DWORD RemoteProcesses::Terminate(DWORD processId, DWORD exitCode)
{
    return Invoke<process_calls::Terminate>(channel_.get(), processId, exitCode);
}

DWORD RemoteProcesses::ReadMemory(DWORD processId, uint64_t address, uint32_t size,
                                  std::vector<uint8_t>& bytes)
{
    bytes.clear();
    while (bytes.size() < size) {
        const uint32_t chunk = std::min(size - uint32_t(bytes.size()), kMaxMemoryRead);
        std::vector<uint8_t> part;
        const DWORD status = ReadChunk(processId, address + bytes.size(), chunk, part);
        bytes.insert(bytes.end(), part.begin(), part.end());
        if (status == ERROR_NOACCESS && !bytes.empty())
            return ERROR_PARTIAL_COPY;
        if (status != ERROR_SUCCESS)
            return status;
    }
    return ERROR_SUCCESS;
}

DWORD RemoteProcesses::ReadChunk(DWORD processId, uint64_t address, uint32_t size,
                                 std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> read;
    const DWORD status =
        Invoke<process_calls::ReadMemory>(channel_.get(), processId, address, MemoryReadSize{size}, read);
    // More than was asked for, or a success with less, is no read at all.
    if (read.size() > size || (status == ERROR_SUCCESS && read.size() != size))
        return RPC_S_SERVER_UNAVAILABLE;
    bytes = std::move(read);
    return status;
}

DWORD RemoteProcesses::OpenObject(DWORD, DWORD processId, uint32_t& object)
{
    return Invoke<process_calls::OpenObject>(channel_.get(), processId, object);
}

void RemoteProcesses::FollowPush(WireReader& push,
                                 const std::function<void(std::span<const uint8_t>)>& sendNote)
{
    uint8_t kind = 0;
    if (!push.U8(kind))
        return;
    switch (ProcessPush(kind)) {
    case ProcessPush::ReadMemory: {
        uint64_t token = 0;
        uint64_t address = 0;
        uint32_t size = 0;
        if (!push.U64(token) || !push.U64(address) || !push.U32(size) || !push.AtEnd())
            return;
        std::vector<uint8_t> bytes(std::min(size, kMaxMemoryRead));
        size_t copied = 0;
        const DWORD status = ProcessMemory::Read(uint32_t(getpid()), address, bytes, copied);
        bytes.resize(copied);
        WireWriter note = ServiceMessage(ProcessNote::MemoryRead);
        note.U64(token).U32(size > kMaxMemoryRead ? ERROR_INVALID_PARAMETER : status).Bytes(bytes);
        sendNote(note.data());
        return;
    }
    case ProcessPush::End: {
        uint32_t exitCode = 0;
        if (!push.U32(exitCode) || !push.AtEnd())
            return;
        sendNote(ProcessExitingNote(exitCode));
        std::fflush(nullptr);
        std::_Exit(int(exitCode));
    }
    }
}

} // namespace platform::wire
