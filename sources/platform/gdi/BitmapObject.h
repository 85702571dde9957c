// A bitmap: its pixels and the BITMAP record that describes them. The
// placeholder that memory contexts start with has no pixels.
#pragma once

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/gdi.h"

#include <memory>

namespace platform {

// Whether the caller reaches the pixels through BITMAP's bmBits.
enum class BitsAccess { Hidden, Shown };

class BitmapObject : public GdiObject {
public:
    BitmapObject(std::shared_ptr<PixelBuffer> pixels, BitsAccess access);
    // 1 x 1, one bit a pixel, no pixels to draw into.
    static std::shared_ptr<BitmapObject> Placeholder();

    // Null for the placeholder.
    const std::shared_ptr<PixelBuffer>& pixels() const { return pixels_; }
    std::span<const std::byte> Record() const override;

private:
    BitmapObject() = default;

    BITMAP record_{};
    std::shared_ptr<PixelBuffer> pixels_;
};

} // namespace platform
