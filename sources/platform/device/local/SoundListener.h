// Told of what the device's sound record takes in, as it takes it in, so that
// something of the host (the device's window plays the sounds through the
// host's audio) follows the device's sounds without a second path in each
// process. Calls come on whichever thread recorded the request, in the
// record's order, while the record is held: a listener must not call back
// into the record.
#pragma once

#include "platform/device/SoundService.h"

namespace platform {

class SoundListener {
public:
    virtual ~SoundListener() = default;

    // A play as recorded, stamped.
    virtual void Played(const SoundPlay& play) = 0;
    // The latest play of the event was stopped.
    virtual void Stopped(std::u16string_view event) = 0;
    // A tone request, with the wave output's volume at the time.
    virtual void ToneWritten(const ToneRequest& tone, DWORD waveVolume) = 0;
    // The latest tone ended.
    virtual void ToneEnded() = 0;
    virtual void WaveVolumeChanged(DWORD waveVolume) = 0;
};

} // namespace platform
