#include "platform/gdi/ScreenStore.h"

#include "platform/device/Device.h"

namespace platform {

ScreenStore::ScreenStore() : screen_(Device::Current().sharedScreen()) {}

bool ScreenStore::View(PixelTarget& target, std::shared_ptr<const void>& hold)
{
    ScreenPixels pixels = screen_->Pixels(Device::Current().settings().screen());
    if (!pixels.bits)
        return false;
    target = PixelTarget{.bits = reinterpret_cast<uint8_t*>(pixels.bits),
                         .width = pixels.width,
                         .height = pixels.height,
                         .pitch = pixels.pitch,
                         .format = PixelFormat::Rgb565,
                         .clip = RECT{0, 0, pixels.width, pixels.height},
                         .origin = POINT{0, 0}};
    hold = std::move(pixels.hold);
    return true;
}

void ScreenStore::Drawn()
{
    screen_->Present();
}

} // namespace platform
