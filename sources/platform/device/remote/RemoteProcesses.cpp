/*
 * Carries process calls to the device service over the channel and answers the service's own
 * requests to this process. Large memory reads are cut into chunks here, and each chunk's answer
 * is checked for length before its bytes are used. In the other direction FollowPush reads one
 * push, then either sends back a piece of this process's memory or reports the exit and ends the
 * process.
 */
#include "platform/device/remote/RemoteProcesses.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ProcessWire.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/kernel/ProcessMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace platform {

// The parent id is not sent; the request carries just the path and the command line.
DWORD RemoteProcesses::Start(DWORD, std::u16string_view modulePath, std::u16string_view commandLine,
                             ProcessRecord& started)
{
    return wire::Invoke<wire::process_calls::Start>(channel_.get(), modulePath, commandLine, started);
}

DWORD RemoteProcesses::Find(DWORD processId, ProcessRecord& record)
{
    return wire::Invoke<wire::process_calls::Find>(channel_.get(), processId, record);
}

DWORD RemoteProcesses::List(std::vector<ProcessRecord>& processes)
{
    // The list travels both ways, and only the service's is wanted.
    processes.clear();
    return wire::Invoke<wire::process_calls::List>(channel_.get(), processes);
}

DWORD RemoteProcesses::Terminate(DWORD processId, DWORD exitCode)
{
    return wire::Invoke<wire::process_calls::Terminate>(channel_.get(), processId, exitCode);
}

// Reads in chunks of at most kMaxMemoryRead, here M: a size of 2M + 5 becomes reads of M, M and 5
// bytes at address, address + M and address + 2M. A size of 0 succeeds without a request.
DWORD RemoteProcesses::ReadMemory(DWORD processId, uint64_t address, uint32_t size,
                                  std::vector<uint8_t>& bytes)
{
    bytes.clear();
    while (bytes.size() < size) {
        const uint32_t chunk = std::min(size - uint32_t(bytes.size()), wire::kMaxMemoryRead);
        std::vector<uint8_t> part;
        const DWORD status = ReadChunk(processId, address + bytes.size(), chunk, part);
        bytes.insert(bytes.end(), part.begin(), part.end());
        // Memory that ends part way is a partial copy, with the bytes before the gap kept;
        // ERROR_NOACCESS is returned only when nothing at all was read.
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
    const DWORD status = wire::Invoke<wire::process_calls::ReadMemory>(channel_.get(), processId, address,
                                                                       wire::MemoryReadSize{size}, read);
    // More than was asked for, or a success with less, is no read at all.
    if (read.size() > size || (status == ERROR_SUCCESS && read.size() != size))
        return RPC_S_SERVER_UNAVAILABLE;
    bytes = std::move(read);
    return status;
}

DWORD RemoteProcesses::OpenObject(DWORD, DWORD processId, uint32_t& object)
{
    return wire::Invoke<wire::process_calls::OpenObject>(channel_.get(), processId, object);
}

void RemoteProcesses::FollowPush(wire::WireReader& push,
                                 const std::function<void(std::span<const uint8_t>)>& sendNote)
{
    uint8_t kind = 0;
    if (!push.U8(kind))
        return;
    switch (wire::ProcessPush(kind)) {
    case wire::ProcessPush::ReadMemory: {
        uint64_t token = 0;
        uint64_t address = 0;
        uint32_t size = 0;
        if (!push.U64(token) || !push.U64(address) || !push.U32(size) || !push.AtEnd())
            return;
        // The size comes from the push, so it is capped before anything is allocated. A larger one
        // is answered with ERROR_INVALID_PARAMETER below.
        std::vector<uint8_t> bytes(std::min(size, wire::kMaxMemoryRead));
        size_t copied = 0;
        const DWORD status = ProcessMemory::Read(uint32_t(getpid()), address, bytes, copied);
        bytes.resize(copied);
        wire::WireWriter note = wire::ServiceMessage(wire::ProcessNote::MemoryRead);
        // The token goes back unchanged, to tie the answer to its request.
        note.U64(token).U32(size > wire::kMaxMemoryRead ? ERROR_INVALID_PARAMETER : status).Bytes(bytes);
        sendNote(note.data());
        return;
    }
    case wire::ProcessPush::End: {
        uint32_t exitCode = 0;
        if (!push.U32(exitCode) || !push.AtEnd())
            return;
        // Nothing runs after _Exit, so sendNote must have passed the note on by the time it
        // returns.
        sendNote(wire::ProcessExitingNote(exitCode));
        // _Exit runs no destructors or exit handlers, so buffered output is written out here.
        std::fflush(nullptr);
        std::_Exit(int(exitCode));
    }
    }
}

} // namespace platform
