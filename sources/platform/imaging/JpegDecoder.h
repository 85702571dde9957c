// JPEG through libjpeg: grey, colour and CMYK pictures, decoded at 1/2, 1/4 or
// 1/8 of their size when that is still at least the size wanted.
#pragma once

#include "platform/imaging/PictureDecoder.h"

namespace platform {

class JpegDecoder : public PictureDecoder {
public:
    HRESULT ReadInfo(std::span<const BYTE> file, PictureInfo& info) const override;
    HRESULT Decode(std::span<const BYTE> file, UINT minimumWidth, UINT minimumHeight,
                   Picture& picture) const override;

    // The largest of 8, 4 and 2 that divides the picture down to no less than
    // the minimum, else 1.
    static UINT ReductionFor(UINT width, UINT height, UINT minimumWidth, UINT minimumHeight);
};

} // namespace platform
