// The dial pad's key tones: a dual tone (DTMF) sent to the audio device's
// tone driver through the wave mapper, on a thread of its own that holds the
// device for the tone's duration. One tone plays at a time; starting another
// or stopping cuts it from the calling thread. A device that cannot be opened,
// or whose volume cannot be read or set, plays nothing.
#pragma once

#include "platform/base/types.h"

namespace WavePlayer {

// A tone that lasts until Stop.
inline constexpr DWORD kUntilStopped = 0xFFFFFFFF;
// The dial pad's tone length.
inline constexpr DWORD kKeyToneMs = 200;

void Start(DWORD highHz, DWORD lowHz, DWORD durationMs);
void Stop();
// The program's millisecond counter at the last start, 0 when stopped.
uint32_t StartedAt();

} // namespace WavePlayer
