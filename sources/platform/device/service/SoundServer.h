// The device service's sound record: one record for every process of the
// device and for tools.
#pragma once

#include "platform/device/local/LocalSounds.h"
#include "platform/device/service/ServerService.h"
#include "platform/device/wire/ServiceCalls.h"

namespace platform {

class SoundServer : public ServerService {
public:
    explicit SoundServer(std::shared_ptr<Clock> clock);

    std::vector<uint8_t> Answer(DWORD caller, wire::WireReader& request) override;

    LocalSounds& sounds() { return sounds_; }

private:
    LocalSounds sounds_;
    wire::CallTable calls_;
};

} // namespace platform
