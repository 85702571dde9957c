// Something that holds pixels to draw into: the device's screen, a bitmap or
// a DirectDraw surface. Device contexts and surfaces reach the pixels only
// through it, as they may move (the screen is remade when it turns).
#pragma once

#include "platform/gdi/PixelTarget.h"

#include <memory>

namespace platform {

class PixelStore {
public:
    virtual ~PixelStore() = default;

    // The pixels as they are now, clipped to their bounds and with the origin
    // at their top left; hold keeps them valid while it is held. False when
    // there are none.
    virtual bool View(PixelTarget& target, std::shared_ptr<const void>& hold) = 0;
    // Drawing into the pixels has finished: the screen counts a frame.
    virtual void Drawn() {}
    virtual bool IsScreen() const { return false; }
};

} // namespace platform
