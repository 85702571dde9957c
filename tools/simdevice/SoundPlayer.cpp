/*
 * Mixes the device's sound files and tones into one SDL output stream. The listener methods change
 * voices_ and tone_ under mutex_, and SDL's audio thread reads and advances them under the same
 * lock in Mix. Files are decoded to the output's format before they become a voice, so mixing only
 * scales and adds samples. Open connects the player to the sound record before it starts the
 * output, and the destructor disconnects it before closing the output.
 */
#include "SoundPlayer.h"

#include "platform/base/wstring.h"
#include "platform/files/DevicePath.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace {

constexpr DWORD kFullLevel = 5;
// What a tone buffer's word carries above a frequency.
constexpr uint32_t kToneMark = 0x22220000;
// The upper half of a word must equal the mark; the lower half is the frequency.
constexpr uint32_t kToneMarkMask = 0xFFFF0000;
// Few enough samples a buffer that a key tone starts without a noticeable
// delay.
constexpr Uint16 kBufferSamples = 512;

// The output's share of full scale for a wave volume: the mean of its two
// channels, since the output has one.
double VolumeGain(DWORD waveVolume)
{
    // One channel at 0xFFFF and the other at 0 gives 65535 / 131070 = 0.5.
    return ((waveVolume & 0xFFFF) + (waveVolume >> 16)) / (2.0 * 0xFFFF);
}

bool PlaysSound(const std::u16string& script)
{
    // An empty script counts as one that plays.
    return script.empty() || script.find(u'p') != std::u16string::npos;
}

void SayNoOutput()
{
    std::fprintf(stderr, "simdevice: no audio output on the host (%s); sounds are only recorded\n",
                 SDL_GetError());
}

} // namespace

std::unique_ptr<SoundPlayer> SoundPlayer::Open(const std::filesystem::path& root,
                                               platform::LocalSounds& sounds)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SayNoOutput();
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kBufferSamples;
    wanted.callback = MixCallback;
    std::unique_ptr<SoundPlayer> player(new SoundPlayer(root, sounds));
    // The device starts paused: the callback finds the player whole.
    wanted.userdata = player.get();
    // No format changes are allowed, so SDL converts for the host's device and Mix can rely on
    // mono 16-bit samples at kSampleRate.
    const SDL_AudioDeviceID output = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (output == 0) {
        SayNoOutput();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Set only once the device is open. Until then the destructor does nothing, and the failure
    // path above shuts the audio subsystem down itself.
    player->output_ = output;
    sounds.Listen(player.get());
    SDL_PauseAudioDevice(output, 0);
    return player;
}

SoundPlayer::SoundPlayer(const std::filesystem::path& root, platform::LocalSounds& sounds)
    : root_(root), sounds_(sounds)
{
}

SoundPlayer::~SoundPlayer()
{
    if (output_ == 0)
        return;
    // No new calls should arrive while the output goes away. SDL_CloseAudioDevice then ends the
    // callback before the voices and the mutex are destroyed.
    sounds_.Listen(nullptr);
    SDL_CloseAudioDevice(output_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundPlayer::Load(const std::u16string& file, std::vector<int16_t>& samples) const
{
    const platform::DevicePath path(file, root_);
    if (!path.exists()) {
        // Played prints SDL_GetError, so a missing file leaves its reason there too.
        SDL_SetError("no such file");
        return false;
    }
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.host().c_str(), &spec, &data, &length))
        return false;
    SDL_AudioCVT convert{};
    const int built =
        SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, kSampleRate);
    if (built < 0) {
        SDL_FreeWAV(data);
        return false;
    }
    // SDL converts in place and needs room for len_mult times the input. For 1000 bytes of 8-bit
    // mono at 22050 Hz the result is 2000 bytes, or 1000 samples.
    std::vector<uint8_t> bytes(size_t(length) * size_t(std::max(convert.len_mult, 1)));
    std::memcpy(bytes.data(), data, length);
    SDL_FreeWAV(data);
    size_t converted = length;
    // A result of 0 means the file already has the output's format, and its bytes are used as they
    // are.
    if (built == 1) {
        convert.buf = bytes.data();
        convert.len = int(length);
        if (SDL_ConvertAudio(&convert) != 0)
            return false;
        converted = size_t(convert.len_cvt);
    }
    samples.resize(converted / sizeof(int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return true;
}

void SoundPlayer::Played(const platform::SoundPlay& play)
{
    Voice voice{.event = play.event,
                .repeats = play.lengthMs == platform::kRingLengthMs,
                .level = std::min(play.level, kFullLevel)};
    const bool sounds = PlaysSound(play.script);
    // Loading happens before the lock is taken, so reading a file does not hold up the audio
    // thread.
    if (sounds && !Load(play.file, voice.samples)) {
        std::fprintf(stderr, "simdevice: cannot play %s (%s)\n", platform::ToUtf8(play.file).c_str(),
                     SDL_GetError());
    }
    std::lock_guard guard(mutex_);
    // An event has at most one voice. A new play ends the old one even when it brings no sound
    // itself.
    std::erase_if(voices_, [&](const Voice& playing) { return playing.event == play.event; });
    if (sounds && !voice.samples.empty())
        voices_.push_back(std::move(voice));
}

void SoundPlayer::Stopped(std::u16string_view event)
{
    std::lock_guard guard(mutex_);
    std::erase_if(voices_, [&](const Voice& playing) { return playing.event == event; });
}

void SoundPlayer::ToneWritten(const platform::ToneRequest& tone, DWORD waveVolume)
{
    Tone sounding{.gain = VolumeGain(waveVolume)};
    for (size_t at = 0; at + sizeof(uint32_t) <= tone.buffer.size(); at += sizeof(uint32_t)) {
        uint32_t word = 0;
        std::memcpy(&word, tone.buffer.data() + at, sizeof word);
        // The word 0x222201B8 gives 0x01B8 = 440 Hz; words without the mark or with a zero
        // frequency are skipped.
        if ((word & kToneMarkMask) == kToneMark && (word & 0xFFFF) != 0) {
            sounding.frequencies.push_back(double(word & 0xFFFF));
            sounding.phases.push_back(0);
        }
    }
    std::lock_guard guard(mutex_);
    tone_ = std::move(sounding);
}

void SoundPlayer::ToneEnded()
{
    std::lock_guard guard(mutex_);
    tone_ = {};
}

void SoundPlayer::WaveVolumeChanged(DWORD waveVolume)
{
    std::lock_guard guard(mutex_);
    // Only the gain changes, so a sounding tone goes on from its current phases.
    tone_.gain = VolumeGain(waveVolume);
}

void SoundPlayer::MixCallback(void* self, uint8_t* stream, int length)
{
    static_cast<SoundPlayer*>(self)->Mix(reinterpret_cast<int16_t*>(stream),
                                         size_t(length) / sizeof(int16_t));
}

void SoundPlayer::Mix(int16_t* out, size_t count)
{
    std::lock_guard guard(mutex_);
    // Each of a tone's frequencies takes an equal share of full scale, so
    // that together they never clip.
    const double toneScale =
        tone_.frequencies.empty() ? 0 : tone_.gain * INT16_MAX / double(tone_.frequencies.size());
    for (size_t i = 0; i < count; ++i) {
        int32_t sum = 0;
        for (Voice& voice : voices_) {
            if (voice.at == voice.samples.size())
                continue;
            // Level 5 leaves a sample unchanged; at level 3 a sample of 10000 becomes 6000.
            sum += int32_t(voice.samples[voice.at++]) * int32_t(voice.level) / int32_t(kFullLevel);
            // Rewinding at once lets a ring go on with the next sample, and keeps it from looking
            // finished to the clean-up below.
            if (voice.at == voice.samples.size() && voice.repeats)
                voice.at = 0;
        }
        double tone = 0;
        for (size_t f = 0; f < tone_.frequencies.size(); ++f) {
            tone += std::sin(tone_.phases[f]);
            // The phase carries over between buffers, which avoids a jump at their border, and
            // fmod keeps it below one full turn. At 440 Hz it advances about 0.125 a sample.
            tone_.phases[f] =
                std::fmod(tone_.phases[f] + 2 * std::numbers::pi * tone_.frequencies[f] / kSampleRate,
                          2 * std::numbers::pi);
        }
        sum += int32_t(std::lround(tone * toneScale));
        // Several voices and a tone can add up beyond 16 bits, so the sum is limited instead of
        // wrapping round.
        out[i] = int16_t(std::clamp<int32_t>(sum, INT16_MIN, INT16_MAX));
    }
    std::erase_if(voices_, [](const Voice& voice) { return voice.at == voice.samples.size(); });
}
