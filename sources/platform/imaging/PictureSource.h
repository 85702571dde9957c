// What the platform's own images give the code that draws, pushes and scales
// them: their facts and their pixels.
#pragma once

#include "platform/imaging/Picture.h"
#include "platform/imaging/imaging.h"

#include <memory>

namespace platform {

class PictureSource {
public:
    virtual ImageInfo imageInfo() const = 0;
    // The whole picture, reduced where the format allows as long as it stays
    // at least minimumWidth x minimumHeight; the image's own size for no
    // reduction. E_FAIL for damaged data, E_OUTOFMEMORY.
    virtual HRESULT Render(UINT minimumWidth, UINT minimumHeight,
                           std::shared_ptr<const Picture>& picture) = 0;

protected:
    ~PictureSource() = default;
};

} // namespace platform
