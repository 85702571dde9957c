// The pixel formats bitmaps, locks and sinks take, and the conversions of a
// row of them from and to straight 32-bit blue, green, red, alpha. Fields of
// fewer than 8 bits widen by repeating their top bits, so that their largest
// value becomes 255, and narrow by dropping the low bits, so that a round
// trip through 32 bits gives back the same pixel.
#pragma once

#include "platform/imaging/imaging.h"

namespace platform {

// The 16-, 24- and 32-bit formats; not the indexed ones.
bool IsBitmapFormat(PixelFormatID format);
inline UINT BytesPerPixel(PixelFormatID format)
{
    return GetPixelFormatSize(format) / 8;
}

void ReadPixels(PixelFormatID format, const BYTE* in, UINT count, BYTE* bgra);
void WritePixels(PixelFormatID format, const BYTE* bgra, UINT count, BYTE* out);

} // namespace platform
