// PNG through libpng's simplified reader, which turns every kind of PNG into
// 8-bit blue, green, red, alpha. A picture with an alpha channel or a
// transparent colour keeps its alpha.
#pragma once

#include "platform/imaging/PictureDecoder.h"

namespace platform {

class PngDecoder : public PictureDecoder {
public:
    HRESULT ReadInfo(std::span<const BYTE> file, PictureInfo& info) const override;
    HRESULT Decode(std::span<const BYTE> file, UINT minimumWidth, UINT minimumHeight,
                   Picture& picture) const override;
};

} // namespace platform
