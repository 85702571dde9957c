// The process service over the link. A request is the call's number and its
// arguments; an answer is the status and, on success, the results (a memory
// read also carries what it read on ERROR_PARTIAL_COPY). Process handles are
// handles to shared objects of the device (see ObjectServer). The service
// pushes a memory read to the process whose memory another may not read
// directly, which reads itself and notes the bytes back, and a request to end
// to a process that another terminates.
#pragma once

#include "platform/device/ProcessService.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace platform::wire {

enum class ProcessCall : uint8_t {
    // text module path, text command line. Answer: the record.
    Start = 1,
    // u32 id. Answer: the record.
    Find,
    // Answer: u32 count, the records.
    List,
    // u32 id, u32 exit code.
    Terminate,
    // u32 id, u64 address, u32 size (at most kMaxMemoryRead). Answer: u32
    // status, bytes (also on ERROR_PARTIAL_COPY).
    ReadMemory,
    // u32 id. Answer: u32 object id, with a handle given to the caller.
    OpenObject,
};

enum class ProcessPush : uint8_t {
    // u64 token, u64 address, u32 size. Answered by a MemoryRead note.
    ReadMemory = 1,
    // u32 exit code: the process is to end itself.
    End,
};

enum class ProcessNote : uint8_t {
    // u64 token, u32 status, bytes.
    MemoryRead = 1,
    // u32 exit code, just before the process ends.
    Exiting,
};

// The most one memory read request carries; longer reads take several.
inline constexpr uint32_t kMaxMemoryRead = 1024 * 1024;

void WriteProcessRecord(WireWriter& writer, const ProcessRecord& record);
bool ReadProcessRecord(WireReader& reader, ProcessRecord& record);

std::vector<uint8_t> ProcessReadMemoryPush(uint64_t token, uint64_t address, uint32_t size);
std::vector<uint8_t> ProcessEndPush(DWORD exitCode);
std::vector<uint8_t> ProcessExitingNote(DWORD exitCode);

// The device service's side: answers one process request of caller (the
// reader stands after the service's byte) from processes; a program caller
// starts has caller as its parent. A request that cannot be read gets
// ERROR_INVALID_PARAMETER.
std::vector<uint8_t> AnswerProcessRequest(ProcessService& processes, DWORD caller, WireReader& request);

// A process's side: the device's processes reached over a channel. A channel
// that fails answers RPC_S_SERVER_UNAVAILABLE.
class RemoteProcesses : public ProcessService {
public:
    explicit RemoteProcesses(std::shared_ptr<RequestChannel> channel) : channel_(std::move(channel)) {}

    DWORD Start(DWORD parentId, std::u16string_view modulePath, std::u16string_view commandLine,
                ProcessRecord& started) override;
    DWORD Find(DWORD processId, ProcessRecord& record) override;
    std::vector<ProcessRecord> List() override;
    DWORD Terminate(DWORD processId, DWORD exitCode) override;
    DWORD ReadMemory(DWORD processId, uint64_t address, uint32_t size, std::vector<uint8_t>& bytes) override;
    DWORD OpenObject(DWORD caller, DWORD processId, uint32_t& object) override;
    // Ends are not told to processes: their handles' objects are signalled.
    void SetEndListener(EndListener) override {}

    // Takes a push of the process service (after the service's byte): a
    // memory read is answered through sendNote, and a request to end ends
    // this process.
    void FollowPush(WireReader& push, const std::function<void(std::span<const uint8_t>)>& sendNote);

private:
    // One read of at most kMaxMemoryRead bytes.
    DWORD ReadChunk(DWORD processId, uint64_t address, uint32_t size, std::vector<uint8_t>& bytes);

    const std::shared_ptr<RequestChannel> channel_;
};

} // namespace platform::wire
