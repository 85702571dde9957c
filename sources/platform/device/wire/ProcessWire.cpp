#include "platform/device/wire/ProcessWire.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ServiceAnswer.h"
#include "platform/device/wire/ServiceCall.h"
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

std::vector<uint8_t> AnswerProcessRequest(ProcessService& processes, DWORD caller, WireReader& request)
{
    uint8_t call = 0;
    if (!request.U8(call))
        return StatusAnswer(ERROR_INVALID_PARAMETER);
    std::u16string modulePath;
    std::u16string commandLine;
    uint32_t id = 0;
    uint32_t number = 0;
    ProcessRecord record;
    switch (ProcessCall(call)) {
    case ProcessCall::Start:
        return AnswerCall(
            request, request.Text(modulePath) && request.Text(commandLine),
            [&] { return processes.Start(caller, modulePath, commandLine, record); },
            [&](WireWriter& writer) { WriteProcessRecord(writer, record); });
    case ProcessCall::Find:
        return AnswerCall(
            request, request.U32(id), [&] { return processes.Find(id, record); },
            [&](WireWriter& writer) { WriteProcessRecord(writer, record); });
    case ProcessCall::List: {
        std::vector<ProcessRecord> records;
        return AnswerCall(
            request, true,
            [&] {
                records = processes.List();
                return ERROR_SUCCESS;
            },
            [&](WireWriter& writer) { writer.List(records, WriteProcessRecord); });
    }
    case ProcessCall::Terminate:
        return AnswerCall(
            request, request.U32(id) && request.U32(number), [&] { return processes.Terminate(id, number); },
            kNoResults);
    case ProcessCall::ReadMemory: {
        uint64_t address = 0;
        if (!request.U32(id) || !request.U64(address) || !request.U32(number) || !request.AtEnd() ||
            number > kMaxMemoryRead)
            break;
        // What was read comes with every status, so that a partial copy
        // carries its bytes.
        std::vector<uint8_t> bytes;
        const DWORD status = processes.ReadMemory(id, address, number, bytes);
        WireWriter writer;
        writer.U32(status).Bytes(bytes);
        return writer.Take();
    }
    case ProcessCall::OpenObject:
        return AnswerCall(
            request, request.U32(id), [&] { return processes.OpenObject(caller, id, number); },
            [&](WireWriter& writer) { writer.U32(number); });
    }
    return StatusAnswer(ERROR_INVALID_PARAMETER);
}

DWORD RemoteProcesses::Start(DWORD, std::u16string_view modulePath, std::u16string_view commandLine,
                             ProcessRecord& started)
{
    WireWriter request = ServiceMessage(ProcessCall::Start);
    request.Text(modulePath).Text(commandLine);
    return CallForResult(channel_.get(), request, started, ReadProcessRecord);
}

DWORD RemoteProcesses::Find(DWORD processId, ProcessRecord& record)
{
    WireWriter request = ServiceMessage(ProcessCall::Find);
    request.U32(processId);
    return CallForResult(channel_.get(), request, record, ReadProcessRecord);
}

std::vector<ProcessRecord> RemoteProcesses::List()
{
    std::vector<ProcessRecord> records;
    const DWORD status =
        CallService(channel_.get(), ServiceMessage(ProcessCall::List),
                    [&](WireReader& reader) { return reader.List(records, ReadProcessRecord); });
    if (status != ERROR_SUCCESS)
        records.clear();
    return records;
}

DWORD RemoteProcesses::Terminate(DWORD processId, DWORD exitCode)
{
    WireWriter request = ServiceMessage(ProcessCall::Terminate);
    request.U32(processId).U32(exitCode);
    return CallService(channel_.get(), request);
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
    WireWriter request = ServiceMessage(ProcessCall::ReadMemory);
    request.U32(processId).U64(address).U32(size);
    std::vector<uint8_t> read;
    bool bare = false;
    const DWORD status = CallService(
        channel_.get(), request,
        [&](WireReader& reader) {
            // A request the service could not take is answered with a bare
            // status.
            bare = reader.AtEnd();
            return bare || reader.Bytes(read);
        },
        ResultsWith::AnyStatus);
    const bool copied = status == ERROR_SUCCESS || status == ERROR_PARTIAL_COPY;
    if ((copied && bare) || read.size() > size || (status == ERROR_SUCCESS && read.size() != size))
        return RPC_S_SERVER_UNAVAILABLE;
    bytes = std::move(read);
    return status;
}

DWORD RemoteProcesses::OpenObject(DWORD, DWORD processId, uint32_t& object)
{
    WireWriter request = ServiceMessage(ProcessCall::OpenObject);
    request.U32(processId);
    return CallForResult(channel_.get(), request, object,
                         [](WireReader& reader, uint32_t& opened) { return reader.U32(opened); });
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
