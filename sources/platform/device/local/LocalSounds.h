// The device's sound record where it is kept: inside the device service, or
// inside the one process of a device served in-process.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/SoundService.h"
#include "platform/device/local/SoundListener.h"

#include <memory>
#include <mutex>

namespace platform {

class LocalSounds : public SoundService {
public:
    explicit LocalSounds(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

    DWORD Play(const SoundPlay& play) override;
    DWORD Stop(std::u16string_view event) override;
    DWORD Plays(std::vector<SoundPlay>& plays) override;
    DWORD WriteTone(const std::vector<uint8_t>& format, const std::vector<uint8_t>& buffer) override;
    DWORD EndTone() override;
    DWORD Tones(std::vector<ToneRequest>& tones) override;
    DWORD WaveVolume(DWORD& volume) override;
    DWORD SetWaveVolume(DWORD volume) override;

    // Tells listener of every request from now on; null tells no one.
    void Listen(SoundListener* listener);

private:
    // A record stops growing here: the oldest entries go first.
    static constexpr size_t kMaxRecords = 256;

    const std::shared_ptr<Clock> clock_;
    std::mutex mutex_;
    std::vector<SoundPlay> plays_;
    std::vector<ToneRequest> tones_;
    DWORD waveVolume_ = 0xFFFFFFFF;
    SoundListener* listener_ = nullptr;
};

} // namespace platform
