#include "platform/device/wire/ProcessWire.h"

#include "platform/base/errors.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/kernel/ProcessMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace platform::wire {

namespace {

WireWriter Message(ProcessCall call)
{
    WireWriter writer;
    writer.U8(uint8_t(DeviceServiceId::Processes)).U8(uint8_t(call));
    return writer;
}

std::vector<uint8_t> Status(DWORD status)
{
    WireWriter writer;
    writer.U32(status);
    return writer.Take();
}

std::vector<uint8_t> RecordAnswer(DWORD status, const ProcessRecord& record)
{
    WireWriter writer;
    writer.U32(status);
    if (status == ERROR_SUCCESS)
        WriteProcessRecord(writer, record);
    return writer.Take();
}

} // namespace

void WriteProcessRecord(WireWriter& writer, const ProcessRecord& record)
{
    writer.U32(record.id)
        .U32(record.parentId)
        .U32(record.hostProcessId)
        .Text(record.modulePath)
        .Text(record.commandLine)
        .U8(record.running)
        .U32(record.exitCode);
}

bool ReadProcessRecord(WireReader& reader, ProcessRecord& record)
{
    uint8_t running = 0;
    if (!reader.U32(record.id) || !reader.U32(record.parentId) || !reader.U32(record.hostProcessId) ||
        !reader.Text(record.modulePath) || !reader.Text(record.commandLine) || !reader.U8(running) ||
        !reader.U32(record.exitCode))
        return false;
    record.running = running != 0;
    return true;
}

std::vector<uint8_t> ProcessReadMemoryPush(uint64_t token, uint64_t address, uint32_t size)
{
    WireWriter writer;
    writer.U8(uint8_t(DeviceServiceId::Processes))
        .U8(uint8_t(ProcessPush::ReadMemory))
        .U64(token)
        .U64(address)
        .U32(size);
    return writer.Take();
}

std::vector<uint8_t> ProcessEndPush(DWORD exitCode)
{
    WireWriter writer;
    writer.U8(uint8_t(DeviceServiceId::Processes)).U8(uint8_t(ProcessPush::End)).U32(exitCode);
    return writer.Take();
}

std::vector<uint8_t> ProcessExitingNote(DWORD exitCode)
{
    WireWriter writer;
    writer.U8(uint8_t(DeviceServiceId::Processes)).U8(uint8_t(ProcessNote::Exiting)).U32(exitCode);
    return writer.Take();
}

std::vector<uint8_t> AnswerProcessRequest(ProcessService& processes, DWORD caller, WireReader& request)
{
    uint8_t call = 0;
    if (!request.U8(call))
        return Status(ERROR_INVALID_PARAMETER);
    switch (ProcessCall(call)) {
    case ProcessCall::Start: {
        std::u16string modulePath;
        std::u16string commandLine;
        if (!request.Text(modulePath) || !request.Text(commandLine) || !request.AtEnd())
            break;
        ProcessRecord started;
        const DWORD status = processes.Start(caller, modulePath, commandLine, started);
        return RecordAnswer(status, started);
    }
    case ProcessCall::Find: {
        uint32_t id = 0;
        if (!request.U32(id) || !request.AtEnd())
            break;
        ProcessRecord record;
        const DWORD status = processes.Find(id, record);
        return RecordAnswer(status, record);
    }
    case ProcessCall::List: {
        if (!request.AtEnd())
            break;
        const auto records = processes.List();
        WireWriter writer;
        writer.U32(ERROR_SUCCESS).U32(uint32_t(records.size()));
        for (const auto& record : records)
            WriteProcessRecord(writer, record);
        return writer.Take();
    }
    case ProcessCall::Terminate: {
        uint32_t id = 0;
        uint32_t exitCode = 0;
        if (!request.U32(id) || !request.U32(exitCode) || !request.AtEnd())
            break;
        return Status(processes.Terminate(id, exitCode));
    }
    case ProcessCall::ReadMemory: {
        uint32_t id = 0;
        uint64_t address = 0;
        uint32_t size = 0;
        if (!request.U32(id) || !request.U64(address) || !request.U32(size) || !request.AtEnd() ||
            size > kMaxMemoryRead)
            break;
        std::vector<uint8_t> bytes;
        const DWORD status = processes.ReadMemory(id, address, size, bytes);
        WireWriter writer;
        writer.U32(status).Bytes(bytes);
        return writer.Take();
    }
    case ProcessCall::OpenObject: {
        uint32_t id = 0;
        if (!request.U32(id) || !request.AtEnd())
            break;
        uint32_t object = 0;
        const DWORD status = processes.OpenObject(caller, id, object);
        WireWriter writer;
        writer.U32(status);
        if (status == ERROR_SUCCESS)
            writer.U32(object);
        return writer.Take();
    }
    }
    return Status(ERROR_INVALID_PARAMETER);
}

DWORD RemoteProcesses::Call(const WireWriter& request, const std::function<bool(WireReader&)>& readResults)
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
    return reader.AtEnd() ? status : RPC_S_SERVER_UNAVAILABLE;
}

DWORD RemoteProcesses::Start(DWORD, std::u16string_view modulePath, std::u16string_view commandLine,
                             ProcessRecord& started)
{
    WireWriter request = Message(ProcessCall::Start);
    request.Text(modulePath).Text(commandLine);
    ProcessRecord record;
    const DWORD status = Call(request, [&](WireReader& reader) { return ReadProcessRecord(reader, record); });
    if (status == ERROR_SUCCESS)
        started = std::move(record);
    return status;
}

DWORD RemoteProcesses::Find(DWORD processId, ProcessRecord& record)
{
    WireWriter request = Message(ProcessCall::Find);
    request.U32(processId);
    ProcessRecord found;
    const DWORD status = Call(request, [&](WireReader& reader) { return ReadProcessRecord(reader, found); });
    if (status == ERROR_SUCCESS)
        record = std::move(found);
    return status;
}

std::vector<ProcessRecord> RemoteProcesses::List()
{
    std::vector<ProcessRecord> records;
    const DWORD status = Call(Message(ProcessCall::List), [&](WireReader& reader) {
        uint32_t count = 0;
        if (!reader.U32(count))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            ProcessRecord record;
            if (!ReadProcessRecord(reader, record))
                return false;
            records.push_back(std::move(record));
        }
        return true;
    });
    if (status != ERROR_SUCCESS)
        records.clear();
    return records;
}

DWORD RemoteProcesses::Terminate(DWORD processId, DWORD exitCode)
{
    WireWriter request = Message(ProcessCall::Terminate);
    request.U32(processId).U32(exitCode);
    return Call(request, {});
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
    WireWriter request = Message(ProcessCall::ReadMemory);
    request.U32(processId).U64(address).U32(size);
    const auto answer = channel_->Request(request.data());
    if (!answer)
        return RPC_S_SERVER_UNAVAILABLE;
    WireReader reader(*answer);
    uint32_t status = 0;
    if (!reader.U32(status))
        return RPC_S_SERVER_UNAVAILABLE;
    // A request the service could not take is answered with a bare status.
    if (reader.AtEnd() && status != ERROR_SUCCESS && status != ERROR_PARTIAL_COPY)
        return status;
    std::vector<uint8_t> read;
    if (!reader.Bytes(read) || !reader.AtEnd() || read.size() > size ||
        (status == ERROR_SUCCESS && read.size() != size))
        return RPC_S_SERVER_UNAVAILABLE;
    bytes = std::move(read);
    return status;
}

DWORD RemoteProcesses::OpenObject(DWORD, DWORD processId, uint32_t& object)
{
    WireWriter request = Message(ProcessCall::OpenObject);
    request.U32(processId);
    uint32_t opened = 0;
    const DWORD status = Call(request, [&](WireReader& reader) { return reader.U32(opened); });
    if (status == ERROR_SUCCESS)
        object = opened;
    return status;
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
        WireWriter note;
        note.U8(uint8_t(DeviceServiceId::Processes))
            .U8(uint8_t(ProcessNote::MemoryRead))
            .U64(token)
            .U32(size > kMaxMemoryRead ? ERROR_INVALID_PARAMETER : status)
            .Bytes(bytes);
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
