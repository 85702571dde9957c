// A watch for one call reaching one TAPI call state, which a conference step
// waits for on its named event. The line callback signals it as it takes the
// state; a watch armed after the line already reported the state fires at
// once, as the callback may take a request's events before the requesting
// thread arms its watches. Whoever arms, signals, reads or clears a watch
// holds the call-list lock.
#pragma once

#include "platform/base/types.h"
#include "platform/tapi/tapi.h"

#include <string_view>

class CallStateWatch {
public:
    explicit CallStateWatch(DWORD state) : state_(state) {}

    // Watches call under a fresh event (manual reset) of that name;
    // lastReported is the state the line last reported for the call.
    void Arm(std::u16string_view name, HCALL call, DWORD lastReported);
    // The line reported the watched state for call.
    void Signal(HCALL call);
    HANDLE event() const { return event_; }
    // Closes the event and watches nothing.
    void Clear();
    // Watches nothing, closing nothing: the device the event came from is
    // gone.
    void Forget();

private:
    const DWORD state_;
    HANDLE event_ = 0;
    HCALL call_ = 0;
    bool fired_ = false;
};
