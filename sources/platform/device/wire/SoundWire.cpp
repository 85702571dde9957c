/*
 * Carries sound plays and tone requests over the wire, each writer paired with a reader that takes
 * the same fields in the same order. The optional stop time travels as a flag followed by a time
 * that is present either way.
 */
#include "platform/device/wire/SoundWire.h"

namespace platform::wire {

namespace {

bool ReadStoppedAt(WireReader& reader, std::optional<uint64_t>& stoppedAt)
{
    bool stopped = false;
    uint64_t at = 0;
    if (!reader.Flag(stopped) || !reader.U64(at))
        return false;
    // The flag decides, not the time: true with 0 is a play stopped at 0, false with 0 is one with
    // no stop time.
    stoppedAt = stopped ? std::optional(at) : std::nullopt;
    return true;
}

} // namespace

void WriteSoundPlay(WireWriter& writer, const SoundPlay& play)
{
    writer.Text(play.event).Text(play.file).Text(play.script);
    writer.U32(play.level).U64(play.startedAt).U32(play.lengthMs);
    writer.Flag(play.stoppedAt.has_value()).U64(play.stoppedAt.value_or(0));
}

bool ReadSoundPlay(WireReader& reader, SoundPlay& play)
{
    return reader.Text(play.event) && reader.Text(play.file) && reader.Text(play.script) &&
           reader.U32(play.level) && reader.U64(play.startedAt) && reader.U32(play.lengthMs) &&
           ReadStoppedAt(reader, play.stoppedAt);
}

void WriteToneRequest(WireWriter& writer, const ToneRequest& tone)
{
    writer.Bytes(tone.format).Bytes(tone.buffer).U64(tone.writtenAt).U64(tone.endedAt);
}

bool ReadToneRequest(WireReader& reader, ToneRequest& tone)
{
    return reader.Bytes(tone.format) && reader.Bytes(tone.buffer) && reader.U64(tone.writtenAt) &&
           reader.U64(tone.endedAt);
}

} // namespace platform::wire
