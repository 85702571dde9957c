// Windows bitmaps, bottom-up: 24 bits, or 32 bits with an alpha mask (a
// version 4 header with bit fields) when the picture's alpha is kept.
#pragma once

#include "platform/imaging/PictureEncoder.h"

namespace platform {

class BmpEncoder : public PictureEncoder {
public:
    HRESULT Encode(const Picture& picture, const EncodeOptions& options,
                   std::vector<BYTE>& file) const override;
    bool HasQuality() const override { return false; }
};

} // namespace platform
