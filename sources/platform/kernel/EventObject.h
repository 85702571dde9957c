// An event: manual reset (stays signalled until reset) or auto reset (a wait
// that takes it resets it), with a pointer-sized data word that whoever holds
// a handle may set and read.
#pragma once

#include "platform/kernel/Waitable.h"

#include <atomic>

namespace platform {

enum class EventReset { Manual, Auto };

class EventObject : public Waitable {
public:
    EventObject(std::shared_ptr<Clock> clock, EventReset reset, bool initialState);

    void Set();
    void Reset();
    // Releases the threads waiting now (one for an auto-reset event) and
    // leaves the event reset.
    void Pulse();

    DWORD_PTR data() const { return data_; }
    void SetData(DWORD_PTR data) { data_ = data; }

protected:
    bool IsSignalled() const override { return signalled_; }
    void Acquire() override;

private:
    const EventReset reset_;
    bool signalled_;
    std::atomic<DWORD_PTR> data_ = 0;
};

} // namespace platform
