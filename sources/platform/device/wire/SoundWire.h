// The sound service's calls. A request is the call's number and its
// arguments; an answer is the status and, on success, the results.
#pragma once

#include "platform/device/SoundService.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <cstdint>

namespace platform::wire {

// The sound calls, each the SoundService function of its name, from processes
// and tools alike.
#define TOLVAR_SOUND_CALLS(X)                                                                                \
    X(Play)                                                                                                  \
    X(Stop)                                                                                                  \
    X(Plays)                                                                                                 \
    X(WriteTone)                                                                                             \
    X(EndTone)                                                                                               \
    X(Tones)                                                                                                 \
    X(WaveVolume)                                                                                            \
    X(SetWaveVolume)

#define TOLVAR_SOUND_CALL_NUMBER(Name) Name,

enum class SoundCall : uint8_t { None, TOLVAR_SOUND_CALLS(TOLVAR_SOUND_CALL_NUMBER) };

#undef TOLVAR_SOUND_CALL_NUMBER

void WriteSoundPlay(WireWriter& writer, const SoundPlay& play);
bool ReadSoundPlay(WireReader& reader, SoundPlay& play);
void WriteToneRequest(WireWriter& writer, const ToneRequest& tone);
bool ReadToneRequest(WireReader& reader, ToneRequest& tone);

namespace sound_calls {
#define TOLVAR_SOUND_CALL_TYPE(Name) using Name = StatusCall<SoundCall::Name, decltype(&SoundService::Name)>;
TOLVAR_SOUND_CALLS(TOLVAR_SOUND_CALL_TYPE)
#undef TOLVAR_SOUND_CALL_TYPE
} // namespace sound_calls

} // namespace platform::wire

TOLVAR_WIRE_VALUE(platform::SoundPlay, WriteSoundPlay, ReadSoundPlay)
TOLVAR_WIRE_VALUE(platform::ToneRequest, WriteToneRequest, ReadToneRequest)
