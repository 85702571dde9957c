#include "platform/device/DeviceProcesses.h"

#include "platform/base/errors.h"
#include "platform/device/local/LocalProcesses.h"
#include "platform/device/remote/RemoteProcesses.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/ProcessWire.h"
#include "platform/kernel/LocalProcessObject.h"
#include "platform/kernel/RemoteProcessObject.h"

#include <atomic>

namespace platform {

namespace {

// Far above any host process id, which an in-process device uses for itself.
constexpr DWORD kFirstLocalId = 0x01000000;
constexpr DWORD kLocalIdStep = 4;

} // namespace

DeviceProcesses::DeviceProcesses(std::shared_ptr<ProcessService> service, std::shared_ptr<Clock> clock)
    : service_(std::move(service)), clock_(std::move(clock))
{
}

std::shared_ptr<DeviceProcesses> DeviceProcesses::Local(const std::filesystem::path& root,
                                                        std::shared_ptr<Clock> clock, DWORD selfId,
                                                        const ProcessIntro& self)
{
    auto nextId = std::make_shared<std::atomic<DWORD>>(kFirstLocalId);
    auto table = std::make_shared<LocalProcesses>(root, [nextId] { return nextId->fetch_add(kLocalIdStep); });
    table->Joined(selfId, self);
    auto processes = std::make_shared<DeviceProcesses>(table, std::move(clock));
    table->SetEndListener([weak = std::weak_ptr(processes)](DWORD processId, DWORD) {
        if (const auto self = weak.lock())
            self->Ended(processId);
    });
    return processes;
}

std::shared_ptr<DeviceProcesses> DeviceProcesses::Linked(const std::shared_ptr<DeviceLink>& link,
                                                         std::shared_ptr<RemoteObjects> objects,
                                                         std::shared_ptr<Clock> clock)
{
    auto remote = std::make_shared<RemoteProcesses>(link);
    // The handler runs on the link's own thread, so the link outlives it.
    link->SetPushHandler(wire::DeviceServiceId::Processes, [weak = std::weak_ptr(remote),
                                                            link = link.get()](wire::WireReader& push) {
        if (const auto processes = weak.lock())
            processes->FollowPush(push, [link](std::span<const uint8_t> note) { link->Note(note); });
    });
    auto processes = std::make_shared<DeviceProcesses>(std::move(remote), std::move(clock));
    processes->link_ = link;
    processes->objects_ = std::move(objects);
    return processes;
}

DWORD DeviceProcesses::OpenObject(DWORD processId, std::shared_ptr<KernelObject>& object)
{
    if (objects_) {
        uint32_t id = 0;
        const DWORD status = service_->OpenObject(0, processId, id);
        if (status == ERROR_SUCCESS)
            object = std::make_shared<RemoteProcessObject>(objects_, clock_, id, processId);
        return status;
    }
    std::shared_ptr<LocalProcessObject> shared;
    {
        std::lock_guard guard(mutex_);
        shared = local_[processId].lock();
        if (!shared) {
            shared = std::make_shared<LocalProcessObject>(clock_, processId);
            local_[processId] = shared;
        }
    }
    // Listed before the process is looked up, so that an end in between
    // still reaches it.
    ProcessRecord record;
    if (service_->Find(processId, record) != ERROR_SUCCESS) {
        std::lock_guard guard(mutex_);
        local_.erase(processId);
        return ERROR_INVALID_PARAMETER;
    }
    if (!record.running)
        shared->End();
    object = std::move(shared);
    return ERROR_SUCCESS;
}

void DeviceProcesses::Ended(DWORD processId)
{
    std::shared_ptr<LocalProcessObject> object;
    {
        std::lock_guard guard(mutex_);
        const auto found = local_.find(processId);
        if (found == local_.end())
            return;
        object = found->second.lock();
        local_.erase(found);
    }
    if (object)
        object->End();
}

void DeviceProcesses::Exiting(DWORD exitCode)
{
    if (const auto link = link_.lock())
        link->Note(wire::ProcessExitingNote(exitCode));
}

} // namespace platform
