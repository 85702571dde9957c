// JPEG through libjpeg, baseline with a JFIF header carrying the resolution.
// Alpha is dropped.
#pragma once

#include "platform/imaging/PictureEncoder.h"

namespace platform {

class JpegEncoder : public PictureEncoder {
public:
    HRESULT Encode(const Picture& picture, const EncodeOptions& options,
                   std::vector<BYTE>& file) const override;
    bool HasQuality() const override { return true; }
};

} // namespace platform
