// One call of the call list as the program follows it: the line's handle, the
// program's own state of the call, the number shown for it, its part in a
// conference and its times.
#pragma once

#include "platform/base/types.h"
#include "platform/tapi/tapi.h"

#include <cstdint>
#include <string>

enum class CallState : uint32_t {
    Offering = 0,
    Dialing = 1,
    Connected = 2,
    OnHold = 3,
    Conferenced = 4,
    HoldPendingConference = 5,
    Ended = 6,
    // The line reported a busy disconnect for a call that was not offering.
    EndedBusy = 7,
    // Announced by the line, or found in a state that has no entry here.
    New = 8,
};

class CallRecord {
public:
    HCALL hCall = 0;
    CallState state = CallState::Ended;
    // The caller's number for an offering call, else the called number; the
    // unknown-number text while the line gives none for an offering call.
    std::u16string number;
    // The record of the conference call itself; counting and searching skip it.
    bool isConferenceParent = false;
    // The call went from dialing to connected since the list was last cleared.
    bool wasDialed = false;
    bool isVideo = false;
    // UTC; zero when the call never connected.
    FILETIME connectTime{};
    // 100-ns units, set when a call that connected ends.
    FILETIME duration{};

    bool IsEnded() const { return state == CallState::Ended || state == CallState::EndedBusy; }
};
