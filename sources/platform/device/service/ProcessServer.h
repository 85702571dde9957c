// The device service's processes: the device's process table, answered to
// every process and tool. A process handle is a handle to a shared object
// (see ObjectServer) that the service makes on the first open of a running
// process and signals when the process ends; a handle opened after the end
// gets an object signalled from the start. Another process's memory is read by the process itself: the
// service pushes the read to it and answers with the bytes it notes back, so that reading works whatever the
// host allows between processes; a program that never linked up is read directly, as the service started it.
// A process that does not answer within a few seconds fails the read with ERROR_TIMEOUT.
#pragma once

#include "platform/device/ProcessService.h"
#include "platform/device/local/LocalProcesses.h"
#include "platform/device/service/ServerService.h"
#include "platform/device/wire/ServiceCalls.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

class DeviceServer;
class ObjectServer;

class ProcessServer : public ServerService, public ProcessService {
public:
    explicit ProcessServer(DeviceServer& server);

    std::vector<uint8_t> Answer(DWORD caller, wire::WireReader& request) override;
    void Note(DWORD caller, wire::WireReader& note) override;
    void ProcessJoined(DWORD processId, const ProcessIntro& intro) override;
    void ProcessLeft(DWORD processId) override;

    DWORD Start(DWORD parentId, std::u16string_view modulePath, std::u16string_view commandLine,
                ProcessRecord& started) override;
    DWORD Find(DWORD processId, ProcessRecord& record) override;
    DWORD List(std::vector<ProcessRecord>& processes) override;
    DWORD Terminate(DWORD processId, DWORD exitCode) override;
    DWORD ReadMemory(DWORD processId, uint64_t address, uint32_t size, std::vector<uint8_t>& bytes) override;
    DWORD OpenObject(DWORD caller, DWORD processId, uint32_t& object) override;
    void SetEndListener(EndListener listener) override;
    // See LocalProcesses::KillLaunched.
    void KillLaunched() { table_->KillLaunched(); }

private:
    struct PendingRead {
        DWORD target = 0;
        uint32_t size = 0;
        bool done = false;
        DWORD status = 0;
        std::vector<uint8_t> bytes;
    };

    void Ended(DWORD processId, DWORD exitCode);
    void MemoryRead(DWORD caller, wire::WireReader& note);
    ObjectServer& objects();

    DeviceServer& server_;
    wire::CallTable calls_;
    std::mutex listenerMutex_;
    EndListener listener_;
    // The objects of running processes that have been opened; the service
    // holds them until the process ends.
    std::mutex objectsMutex_;
    std::map<DWORD, uint32_t> objects_;
    std::mutex readsMutex_;
    std::condition_variable readsDone_;
    uint64_t nextToken_ = 1;
    std::map<uint64_t, PendingRead> reads_;
    // Last, so that it goes first: the ends it tells until then use the rest.
    const std::shared_ptr<LocalProcesses> table_;
};

} // namespace platform
