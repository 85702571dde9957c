// The device's screen as a store of pixels, at the size the device's
// settings give when it is drawn into.
#pragma once

#include "platform/device/DeviceScreen.h"
#include "platform/gdi/PixelStore.h"

#include <memory>

namespace platform {

class ScreenStore : public PixelStore {
public:
    // The current device's screen.
    ScreenStore();

    bool View(PixelTarget& target, std::shared_ptr<const void>& hold) override;
    void Drawn() override;
    bool IsScreen() const override { return true; }

private:
    const std::shared_ptr<DeviceScreen> screen_;
};

} // namespace platform
