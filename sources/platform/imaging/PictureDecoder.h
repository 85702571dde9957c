// What each format's decoder does: read the header cheaply, and decode the
// whole picture. Decoders keep no state between calls, so one of each serves
// every image.
#pragma once

#include "platform/imaging/Picture.h"
#include "platform/imaging/imaging.h"

#include <span>

namespace platform {

struct PictureInfo {
    GUID format = ImageFormatUndefined;
    UINT width = 0;
    UINT height = 0;
    bool alpha = false;
    double xdpi = 96;
    double ydpi = 96;
    // The file named its resolution.
    bool realDpi = false;
    // One of the ImageFlagsColorSpace flags.
    UINT colorSpace = ImageFlagsColorSpaceRGB;
};

class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;

    // S_OK with the header's facts, or E_FAIL when the header is damaged or
    // names a picture too large to hold.
    virtual HRESULT ReadInfo(std::span<const BYTE> file, PictureInfo& info) const = 0;
    // The picture at full size, or reduced when the format decodes smaller
    // pictures cheaply and the reduction is still at least minimumWidth x
    // minimumHeight. E_FAIL for damaged or truncated data, E_OUTOFMEMORY
    // when the pixels do not fit in memory.
    virtual HRESULT Decode(std::span<const BYTE> file, UINT minimumWidth, UINT minimumHeight,
                           Picture& picture) const = 0;
};

} // namespace platform
