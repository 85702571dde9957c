// A process's (or a tool's) side of the device's sound record: each call is
// one request to the device service. A channel that fails answers
// RPC_S_SERVER_UNAVAILABLE (see Invoke).
#pragma once

#include "platform/device/SoundService.h"
#include "platform/device/wire/RequestChannel.h"

#include <memory>

namespace platform {

class RemoteSounds : public SoundService {
public:
    explicit RemoteSounds(std::shared_ptr<wire::RequestChannel> channel) : channel_(std::move(channel)) {}

    DWORD Play(const SoundPlay& play) override;
    DWORD Stop(std::u16string_view event) override;
    DWORD Plays(std::vector<SoundPlay>& plays) override;
    DWORD WriteTone(const std::vector<uint8_t>& format, const std::vector<uint8_t>& buffer) override;
    DWORD EndTone() override;
    DWORD Tones(std::vector<ToneRequest>& tones) override;
    DWORD WaveVolume(DWORD& volume) override;
    DWORD SetWaveVolume(DWORD volume) override;

private:
    const std::shared_ptr<wire::RequestChannel> channel_;
};

} // namespace platform
