// Puts a picture into a device context's pixels: scaled from a region of the
// picture to a destination rectangle, clipped to the context's clip, and
// blended over what is there by the picture's alpha (an opaque pixel
// replaces, a transparent one leaves the target as it was). 5-6-5 target
// pixels widen by shifting; the fourth byte of a 32-bit target becomes the
// coverage of the picture over what was there.
#pragma once

#include "platform/gdi/PixelTarget.h"
#include "platform/imaging/Resampler.h"

namespace platform {

class PicturePainter {
public:
    explicit PicturePainter(const PixelTarget& target) : target_(target) {}

    // destination is in the context's coordinates; an empty one draws
    // nothing. E_OUTOFMEMORY when the scaled pixels do not fit in memory.
    HRESULT Paint(const Picture& picture, SourceRegion region, const RECT& destination) const;

private:
    void Blend(const Picture& part, LONG left, LONG top) const;

    const PixelTarget& target_;
};

} // namespace platform
