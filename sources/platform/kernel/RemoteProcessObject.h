// A process handle's object on a linked device: a handle to the shared object
// the device service signals when the process ends.
#pragma once

#include "platform/kernel/ProcessHandle.h"
#include "platform/kernel/RemoteObject.h"

namespace platform {

class RemoteProcessObject : public RemoteObject, public ProcessHandle {
public:
    RemoteProcessObject(std::shared_ptr<RemoteObjects> table, std::shared_ptr<Clock> clock, uint32_t object,
                        DWORD processId)
        : RemoteObject(std::move(table), std::move(clock), object), processId_(processId)
    {
    }

    DWORD processId() const override { return processId_; }

private:
    const DWORD processId_;
};

} // namespace platform
