// This process's way to the device's processes: the process service (the
// device service's when linked, else a table of the process's own that holds
// it and the programs it starts), the objects its process handles hold, and
// its answers to what the service asks of it.
#pragma once

#include "platform/device/DeviceLink.h"
#include "platform/device/ProcessIntro.h"
#include "platform/device/ProcessService.h"
#include "platform/kernel/HandleTable.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

class Clock;
class LocalProcessObject;
class RemoteObjects;

class DeviceProcesses : public std::enable_shared_from_this<DeviceProcesses> {
public:
    // A device served in-process, with this process in its table as self.
    static std::shared_ptr<DeviceProcesses> Local(const std::filesystem::path& root,
                                                  std::shared_ptr<Clock> clock, DWORD selfId,
                                                  const ProcessIntro& self);
    // A linked device; before the link starts, as it sets the push handler.
    static std::shared_ptr<DeviceProcesses> Linked(const std::shared_ptr<DeviceLink>& link,
                                                   std::shared_ptr<RemoteObjects> objects,
                                                   std::shared_ptr<Clock> clock);

    ProcessService& service() { return *service_; }

    // The object for a new handle to the process, a Waitable and a
    // ProcessHandle; ERROR_INVALID_PARAMETER for an id the device never had.
    DWORD OpenObject(DWORD processId, std::shared_ptr<KernelObject>& object);
    // This process is about to end with exitCode, of which the host keeps
    // only 8 bits.
    void Exiting(DWORD exitCode);

    DeviceProcesses(std::shared_ptr<ProcessService> service, std::shared_ptr<Clock> clock);

private:
    void Ended(DWORD processId);

    const std::shared_ptr<ProcessService> service_;
    const std::shared_ptr<Clock> clock_;
    // Linked only.
    std::weak_ptr<DeviceLink> link_;
    std::shared_ptr<RemoteObjects> objects_;
    // In-process only: the object every handle to a process shares, while one
    // is open.
    std::mutex mutex_;
    std::map<DWORD, std::weak_ptr<LocalProcessObject>> local_;
};

} // namespace platform
