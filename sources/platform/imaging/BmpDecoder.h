// Windows bitmaps: 1, 4 and 8 bits through a palette, 16 and 32 bits
// uncompressed or with bit fields (16 bits without fields is 5-5-5), 24 bits;
// rows bottom-up or top-down. RLE compression is refused (E_FAIL).
#pragma once

#include "platform/imaging/PictureDecoder.h"

namespace platform {

class BmpDecoder : public PictureDecoder {
public:
    HRESULT ReadInfo(std::span<const BYTE> file, PictureInfo& info) const override;
    HRESULT Decode(std::span<const BYTE> file, UINT minimumWidth, UINT minimumHeight,
                   Picture& picture) const override;
};

} // namespace platform
