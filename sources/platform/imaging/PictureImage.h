// The IImage methods every image the platform makes answers alike, from what
// it gives as a PictureSource: its physical size and facts, drawing, pushing
// into a sink and thumbnails. Interfaces are the COM interfaces the image
// answers for, IImage among them.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/imaging/ImageOperations.h"
#include "platform/imaging/PictureSource.h"

namespace platform {

template <typename... Interfaces> class PictureImage : public ComObject<Interfaces...>, public PictureSource {
public:
    HRESULT GetPhysicalDimension(SIZE* size) override { return PhysicalDimension(imageInfo(), size); }
    HRESULT GetImageInfo(ImageInfo* info) override
    {
        if (!info)
            return E_INVALIDARG;
        *info = imageInfo();
        return S_OK;
    }
    HRESULT Draw(HDC dc, const RECT* dstRect, const RECT* srcRect) override
    {
        return DrawImage(*this, dc, dstRect, srcRect);
    }
    HRESULT PushIntoSink(IImageSink* sink) override { return PushImage(*this, sink); }
    HRESULT GetThumbnail(UINT width, UINT height, IImage** thumbnail) override
    {
        return MakeThumbnail(*this, width, height, thumbnail);
    }
};

} // namespace platform
