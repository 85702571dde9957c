// The base of the objects that run timers through the timer scheduler. A
// client knows which of its timers run by their logical ids; the scheduler
// tells it when one starts or stops and routes every tick to it. Destroying a
// client stops none of its timers: a client kills them before it goes.
#pragma once

#include "platform/base/types.h"

#include <set>

class TimerClient {
public:
    TimerClient() = default;
    virtual ~TimerClient() = default;

    TimerClient(const TimerClient&) = delete;
    TimerClient& operator=(const TimerClient&) = delete;

    // Called on every tick of one of the client's timers.
    virtual void OnTimer(UINT firstDelay, UINT logicalId) = 0;
    virtual void OnTimerStarted(UINT logicalId, UINT_PTR platformId);
    virtual void OnTimerStopped(UINT logicalId);

    // The tick timer runs.
    bool IsTimerRunning() const;

private:
    std::set<UINT> running_;
};
