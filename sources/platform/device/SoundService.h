// The device's sound output as a device-wide service: every event sound,
// ring and tone request any process of the device makes is recorded here, in
// the order made, so that a test or `devicectl sounds` can read what the
// device played. The device keeps one wave-output volume for all processes.
// The clock's milliseconds stamp the records. Results are the platform's
// error codes.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The length of a ring, which repeats until it is stopped.
inline constexpr uint32_t kRingLengthMs = 0xFFFFFFFF;

// One sound file played: an event sound of the event-sound service, or the
// phone application's ring.
struct SoundPlay {
    // The sound event ("RingTone0" for a ring).
    std::u16string event;
    std::u16string file;
    // The event-sound script ("p" plays, "v0p" vibrates, then plays).
    std::u16string script;
    // The category's level, 0 to 5.
    DWORD level = 0;
    uint64_t startedAt = 0;
    // How long the file lasts.
    uint32_t lengthMs = 0;
    // When it was stopped before its end; none when it was not. A stop at
    // the device's time 0 is a stop too.
    std::optional<uint64_t> stoppedAt;

    friend bool operator==(const SoundPlay&, const SoundPlay&) = default;
};

// One tone request written to the wave output: the format block the device
// was opened with and the buffer written.
struct ToneRequest {
    std::vector<uint8_t> format;
    std::vector<uint8_t> buffer;
    uint64_t writtenAt = 0;
    // When the output was reset or closed, 0 while the tone lasts.
    uint64_t endedAt = 0;

    friend bool operator==(const ToneRequest&, const ToneRequest&) = default;
};

class SoundService {
public:
    virtual ~SoundService() = default;

    // Records play, stamped now; its own startedAt and stoppedAt are ignored.
    virtual DWORD Play(const SoundPlay& play) = 0;
    // The latest play of event that has not ended is stopped now; nothing
    // when none plays.
    virtual DWORD Stop(std::u16string_view event) = 0;
    virtual DWORD Plays(std::vector<SoundPlay>& plays) = 0;
    // Records a tone request, stamped now.
    virtual DWORD WriteTone(const std::vector<uint8_t>& format, const std::vector<uint8_t>& buffer) = 0;
    // The latest tone that lasts ends now; nothing when none lasts.
    virtual DWORD EndTone() = 0;
    virtual DWORD Tones(std::vector<ToneRequest>& tones) = 0;
    // The wave output's volume: the left channel in the low word, the right
    // one in the high word. 0xFFFFFFFF at first.
    virtual DWORD WaveVolume(DWORD& volume) = 0;
    virtual DWORD SetWaveVolume(DWORD volume) = 0;
};

} // namespace platform
