// A process handle's object on a device served in-process: signalled by the
// process table when the process ends. Every handle to one process shares it.
#pragma once

#include "platform/kernel/ProcessHandle.h"
#include "platform/kernel/Waitable.h"

namespace platform {

class LocalProcessObject : public Waitable, public ProcessHandle {
public:
    LocalProcessObject(std::shared_ptr<Clock> clock, DWORD processId)
        : Waitable(std::move(clock)), processId_(processId)
    {
    }

    DWORD processId() const override { return processId_; }

    // Signals every wait for the process, once.
    void End();

protected:
    bool IsSignalled() const override { return ended_; }

private:
    const DWORD processId_;
    // Under the clock's lock.
    bool ended_ = false;
};

} // namespace platform
