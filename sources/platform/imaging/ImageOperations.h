// The IImage methods and factory calls that work alike for every image the
// platform makes, on top of PictureSource.
#pragma once

#include "platform/imaging/PictureSource.h"

namespace platform {

HRESULT PhysicalDimension(const ImageInfo& info, SIZE* size);
HRESULT DrawImage(PictureSource& source, HDC dc, const RECT* destination, const RECT* sourceArea);
HRESULT PushImage(PictureSource& source, IImageSink* sink);
// A width or height of 0 keeps the image's; PixelFormatDontCare its format.
HRESULT MakeBitmap(PictureSource& source, UINT width, UINT height, PixelFormatID format,
                   InterpolationHint hint, IBitmapImage** bitmap);
HRESULT MakeThumbnail(PictureSource& source, UINT width, UINT height, IImage** thumbnail);

} // namespace platform
