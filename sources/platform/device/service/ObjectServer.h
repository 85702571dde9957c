// The device service's shared kernel objects: it answers the processes'
// requests from the device's object table, pushes grants to the processes
// whose waits watch an object, and closes the handles of a process that
// leaves. Other services of the device make objects of their own with it: a
// process's object is a manual-reset object that the device signals when the
// process ends, and that processes wait for through handles to it.
#pragma once

#include "platform/device/service/ServerService.h"
#include "platform/device/service/SharedObjectTable.h"
#include "platform/device/wire/ServiceCalls.h"

namespace platform {

class DeviceServer;

class ObjectServer : public ServerService {
public:
    explicit ObjectServer(DeviceServer& server);

    std::vector<uint8_t> Answer(DWORD caller, wire::WireReader& request) override;
    void ProcessLeft(DWORD processId) override;

    // A manual-reset object, not signalled, that the device holds until
    // ReleaseObject; its id is what processes open it by.
    uint32_t CreateProcessObject();
    // Gives processId a handle to the object, which the process adopts with
    // RemoteObjects::Adopt; the device answers a request of the process
    // with the id. ERROR_INVALID_HANDLE when the object is gone.
    DWORD GiveHandle(uint32_t object, DWORD processId);
    void Signal(uint32_t object);
    // The object then lives while a process holds a handle to it.
    void ReleaseObject(uint32_t object);

    SharedObjectTable& table() { return table_; }

private:
    SharedObjectTable table_;
    wire::CallTable calls_;
};

} // namespace platform
