// The phone application's ring: while a call offers, the ring tone of
// HKCU "ControlPanel\Sounds\RingTone0" ("Sound") plays at the level of the
// "Ring" sound category, recorded in the device's sound record as the event
// "RingTone0". A ring lasts until it is stopped: by the end of the offer, or
// by whoever sets the named event "EventSounds_GlobalStopEvent". A thread of
// its own watches that event and tells the thread that made the ringer with
// the thread message kStopMessage, so that the ring only ever changes there.
#pragma once

#include "platform/base/types.h"
#include "platform/windows/message.h"

class Ringer {
public:
    static constexpr UINT kStopMessage = WM_APP + 0x711;

    Ringer() = default;
    Ringer(const Ringer&) = delete;
    Ringer& operator=(const Ringer&) = delete;
    ~Ringer();

    // Opens the stop event and starts watching it; false when it cannot.
    bool Create();
    // Nothing when it rings already or no ring tone file is set.
    void Start();
    void Stop();

private:
    static DWORD Watch(LPVOID self);

    HANDLE stopEvent_ = 0;
    HANDLE exitEvent_ = 0;
    HANDLE thread_ = 0;
    DWORD owner_ = 0;
    bool ringing_ = false;
};
