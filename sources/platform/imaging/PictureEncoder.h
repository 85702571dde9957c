// What each format's encoder does: turn a whole picture into a file's bytes.
#pragma once

#include "platform/imaging/Picture.h"
#include "platform/imaging/imaging.h"

#include <vector>

namespace platform {

struct EncodeOptions {
    // 0 to 100, for the formats that lose detail.
    int quality = 90;
    // Keep the picture's alpha, for the formats that can.
    bool alpha = false;
    double dpi = 96;
};

class PictureEncoder {
public:
    virtual ~PictureEncoder() = default;

    // E_OUTOFMEMORY when the file's bytes do not fit in memory, E_FAIL when
    // the codec refuses the picture.
    virtual HRESULT Encode(const Picture& picture, const EncodeOptions& options,
                           std::vector<BYTE>& file) const = 0;
    // Whether the format has options of its own; SetEncoderParameters of
    // an encoder without any gives E_NOTIMPL.
    virtual bool HasQuality() const = 0;
};

} // namespace platform
