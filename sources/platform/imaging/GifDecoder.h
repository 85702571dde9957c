// GIF through giflib: the first frame, on a canvas of the logical screen's
// size (grown to hold the frame when the screen is smaller). The frame's
// transparent colour, and any part of the canvas the frame leaves uncovered,
// become transparent pixels; the picture then has alpha.
#pragma once

#include "platform/imaging/PictureDecoder.h"

namespace platform {

class GifDecoder : public PictureDecoder {
public:
    HRESULT ReadInfo(std::span<const BYTE> file, PictureInfo& info) const override;
    HRESULT Decode(std::span<const BYTE> file, UINT minimumWidth, UINT minimumHeight,
                   Picture& picture) const override;
};

} // namespace platform
