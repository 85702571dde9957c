// The process service's calls, pushes and notes. A request is the call's
// number and its arguments; an answer is the status and, on success, the
// results (a memory read also carries what it read on ERROR_PARTIAL_COPY). Process handles are
// handles to shared objects of the device (see ObjectServer). The service
// pushes a memory read to the process whose memory another may not read
// directly, which reads itself and notes the bytes back, and a request to end
// to a process that another terminates.
#pragma once

#include "platform/device/ProcessService.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <cstdint>
#include <vector>

namespace platform::wire {

enum class ProcessCall : uint8_t {
    // The calls (process_calls).
    Start = 1,
    Find,
    List,
    Terminate,
    ReadMemory,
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

// The size of one memory read request: a request for more than
// kMaxMemoryRead cannot be read, so the service never holds more for it.
struct MemoryReadSize {
    uint32_t bytes = 0;
};

void WriteProcessRecord(WireWriter& writer, const ProcessRecord& record);
bool ReadProcessRecord(WireReader& reader, ProcessRecord& record);
void WriteMemoryReadSize(WireWriter& writer, MemoryReadSize size);
bool ReadMemoryReadSize(WireReader& reader, MemoryReadSize& size);

std::vector<uint8_t> ProcessReadMemoryPush(uint64_t token, uint64_t address, uint32_t size);
std::vector<uint8_t> ProcessEndPush(DWORD exitCode);
std::vector<uint8_t> ProcessExitingNote(DWORD exitCode);

// The calls of a process or a tool, each the ProcessService function of its
// name. The service takes the caller as the parent of what it starts and as
// the holder of the handle it opens, so that no process can act as another.
namespace process_calls {
using Start = StatusCall<ProcessCall::Start, Status(std::u16string_view modulePath,
                                                    std::u16string_view commandLine, ProcessRecord& started)>;
using Find = StatusCall<ProcessCall::Find, decltype(&ProcessService::Find)>;
using List = StatusCall<ProcessCall::List, decltype(&ProcessService::List)>;
using Terminate = StatusCall<ProcessCall::Terminate, decltype(&ProcessService::Terminate)>;
// What was read comes with every status, so that a partial copy carries its
// bytes.
using ReadMemory =
    StatusCall<ProcessCall::ReadMemory,
               Status(DWORD processId, uint64_t address, MemoryReadSize size, std::vector<uint8_t>& bytes),
               ResultsWith::AnyStatus>;
// The object's id, with a handle given to the caller.
using OpenObject = StatusCall<ProcessCall::OpenObject, Status(DWORD processId, uint32_t& object)>;
} // namespace process_calls

} // namespace platform::wire

TOLVAR_WIRE_VALUE(platform::ProcessRecord, WriteProcessRecord, ReadProcessRecord)
TOLVAR_WIRE_VALUE(platform::wire::MemoryReadSize, WriteMemoryReadSize, ReadMemoryReadSize)
