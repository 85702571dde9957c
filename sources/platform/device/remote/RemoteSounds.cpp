/*
 * Turns each sound operation into one call over the shared channel: the call type picks the
 * request, and the arguments after the channel are what it carries or fills in. The status that
 * comes back is handed on untouched. No plays, tones or volume are kept here, so every query asks
 * the service again.
 */
#include "platform/device/remote/RemoteSounds.h"

#include "platform/device/wire/SoundWire.h"

namespace platform {

DWORD RemoteSounds::Play(const SoundPlay& play)
{
    return wire::Invoke<wire::sound_calls::Play>(channel_.get(), play);
}

DWORD RemoteSounds::Stop(std::u16string_view event)
{
    return wire::Invoke<wire::sound_calls::Stop>(channel_.get(), event);
}

DWORD RemoteSounds::Plays(std::vector<SoundPlay>& plays)
{
    return wire::Invoke<wire::sound_calls::Plays>(channel_.get(), plays);
}

DWORD RemoteSounds::WriteTone(const std::vector<uint8_t>& format, const std::vector<uint8_t>& buffer)
{
    // Both arguments have the same type, so swapping them would still compile: format comes first,
    // then buffer.
    return wire::Invoke<wire::sound_calls::WriteTone>(channel_.get(), format, buffer);
}

DWORD RemoteSounds::EndTone()
{
    return wire::Invoke<wire::sound_calls::EndTone>(channel_.get());
}

DWORD RemoteSounds::Tones(std::vector<ToneRequest>& tones)
{
    return wire::Invoke<wire::sound_calls::Tones>(channel_.get(), tones);
}

DWORD RemoteSounds::WaveVolume(DWORD& volume)
{
    return wire::Invoke<wire::sound_calls::WaveVolume>(channel_.get(), volume);
}

DWORD RemoteSounds::SetWaveVolume(DWORD volume)
{
    return wire::Invoke<wire::sound_calls::SetWaveVolume>(channel_.get(), volume);
}

} // namespace platform
