// An event whose state lives in this process, under its clock's lock.
#pragma once

#include "platform/kernel/EventObject.h"

#include <atomic>

namespace platform {

class LocalEvent : public EventObject {
public:
    LocalEvent(std::shared_ptr<Clock> clock, EventReset reset, bool initialState);

    DWORD Set() override;
    DWORD Reset() override;
    DWORD Pulse() override;

    DWORD GetData(DWORD_PTR& data) override;
    DWORD SetData(DWORD_PTR data) override;

protected:
    bool IsSignalled() const override { return signalled_; }
    void Acquire() override;

private:
    const EventReset reset_;
    bool signalled_;
    std::atomic<DWORD_PTR> data_ = 0;
};

} // namespace platform
