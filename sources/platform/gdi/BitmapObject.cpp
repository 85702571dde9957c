#include "platform/gdi/BitmapObject.h"

namespace platform {

BitmapObject::BitmapObject(std::shared_ptr<PixelBuffer> pixels, BitsAccess access)
    : record_{.bmType = 0,
              .bmWidth = pixels->width(),
              .bmHeight = pixels->height(),
              .bmWidthBytes = LONG(pixels->stride()),
              .bmPlanes = 1,
              .bmBitsPixel = WORD(pixels->bitsPerPixel()),
              .bmBits = access == BitsAccess::Shown ? pixels->data() : nullptr},
      pixels_(std::move(pixels))
{
}

std::shared_ptr<BitmapObject> BitmapObject::Placeholder()
{
    auto placeholder = std::shared_ptr<BitmapObject>(new BitmapObject());
    placeholder->record_ = BITMAP{.bmType = 0,
                                  .bmWidth = 1,
                                  .bmHeight = 1,
                                  .bmWidthBytes = 2,
                                  .bmPlanes = 1,
                                  .bmBitsPixel = 1,
                                  .bmBits = nullptr};
    return placeholder;
}

std::span<const std::byte> BitmapObject::Record() const
{
    return std::as_bytes(std::span(&record_, 1));
}

} // namespace platform
