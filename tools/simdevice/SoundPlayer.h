// The device's sounds heard through the host's audio (SDL2): it follows the
// device's sound record (SoundListener) and mixes what plays into one output.
// A sound file plays once at its category's level (0 to 5), a ring over and
// over until it is stopped; a WAV file is converted to the output's format,
// and a file SDL cannot read (another format, or no sound at all) is named
// on standard error and stays silent. A tone request sounds its two
// frequencies at the wave output's volume until the output ends it. A script
// without "p" only vibrates and plays nothing. Only the device's window mode
// opens it: a headless device keeps its record and touches no audio.
#pragma once

#include "platform/device/local/LocalSounds.h"
#include "platform/device/local/SoundListener.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SoundPlayer : public platform::SoundListener {
public:
    // The output's samples: signed 16-bit, one channel.
    static constexpr int kSampleRate = 22050;

    // Nothing, with one line on standard error, when the host has no audio
    // output SDL can open: the device then only records its sounds.
    static std::unique_ptr<SoundPlayer> Open(const std::filesystem::path& root,
                                             platform::LocalSounds& sounds);
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    void Played(const platform::SoundPlay& play) override;
    void Stopped(std::u16string_view event) override;
    void ToneWritten(const platform::ToneRequest& tone, DWORD waveVolume) override;
    void ToneEnded() override;
    void WaveVolumeChanged(DWORD waveVolume) override;

private:
    struct Voice {
        std::u16string event;
        std::vector<int16_t> samples;
        size_t at = 0;
        bool repeats = false;
        DWORD level = 0;
    };
    struct Tone {
        std::vector<double> frequencies;
        std::vector<double> phases;
        double gain = 0;
    };

    SoundPlayer(const std::filesystem::path& root, platform::LocalSounds& sounds);

    // The file's samples in the output's format; false when SDL cannot read
    // it as a sound.
    bool Load(const std::u16string& file, std::vector<int16_t>& samples) const;
    void Mix(int16_t* out, size_t count);
    static void MixCallback(void* self, uint8_t* stream, int length);

    const std::filesystem::path root_;
    platform::LocalSounds& sounds_;
    uint32_t output_ = 0;
    // Guards what plays between the record's thread and SDL's audio thread.
    std::mutex mutex_;
    std::vector<Voice> voices_;
    Tone tone_;
};
