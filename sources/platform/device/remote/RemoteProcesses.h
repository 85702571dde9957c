// A process's (or a tool's) side of the device's processes: each call is one
// request to the device service. A channel that fails answers
// RPC_S_SERVER_UNAVAILABLE. A process also answers what the service pushes to
// it about itself (FollowPush).
#pragma once

#include "platform/device/ProcessService.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/WireReader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace platform {

class RemoteProcesses : public ProcessService {
public:
    explicit RemoteProcesses(std::shared_ptr<wire::RequestChannel> channel) : channel_(std::move(channel)) {}

    DWORD Start(DWORD parentId, std::u16string_view modulePath, std::u16string_view commandLine,
                ProcessRecord& started) override;
    DWORD Find(DWORD processId, ProcessRecord& record) override;
    DWORD List(std::vector<ProcessRecord>& processes) override;
    DWORD Terminate(DWORD processId, DWORD exitCode) override;
    DWORD ReadMemory(DWORD processId, uint64_t address, uint32_t size, std::vector<uint8_t>& bytes) override;
    DWORD OpenObject(DWORD caller, DWORD processId, uint32_t& object) override;
    // Ends are not told to processes: their handles' objects are signalled.
    void SetEndListener(EndListener) override {}

    // Takes a push of the process service (after the service's byte): a
    // memory read is answered through sendNote, and a request to end ends
    // this process.
    void FollowPush(wire::WireReader& push, const std::function<void(std::span<const uint8_t>)>& sendNote);

private:
    // One read of at most kMaxMemoryRead bytes.
    DWORD ReadChunk(DWORD processId, uint64_t address, uint32_t size, std::vector<uint8_t>& bytes);

    const std::shared_ptr<wire::RequestChannel> channel_;
};

} // namespace platform
