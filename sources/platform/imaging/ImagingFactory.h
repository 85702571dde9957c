// The imaging factory CoCreateInstance gives for CLSID_ImagingFactory.
#pragma once

#include "platform/imaging/ImagingInterfaceIds.h"

namespace platform {

class ImagingFactory : public ComObject<IImagingFactory> {
public:
    HRESULT CreateImageFromStream(IStream* stream, IImage** image) override;
    HRESULT CreateImageFromFile(const WCHAR* filename, IImage** image) override;
    HRESULT CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag disposal,
                                  IImage** image) override;
    HRESULT CreateNewBitmap(UINT width, UINT height, PixelFormatID format, IBitmapImage** bitmap) override;
    HRESULT CreateBitmapFromImage(IImage* image, UINT width, UINT height, PixelFormatID format,
                                  InterpolationHint hints, IBitmapImage** bitmap) override;
    HRESULT CreateBitmapFromBuffer(BitmapData* data, IBitmapImage** bitmap) override;
    HRESULT CreateImageDecoder(IStream* stream, DecoderInitFlag flags, IImageDecoder** decoder) override;
    HRESULT CreateImageEncoderToStream(const CLSID* clsid, IStream* stream, IImageEncoder** encoder) override;
    HRESULT CreateImageEncoderToFile(const CLSID* clsid, const WCHAR* filename,
                                     IImageEncoder** encoder) override;
    HRESULT GetInstalledDecoders(UINT* count, ImageCodecInfo** decoders) override;
    HRESULT GetInstalledEncoders(UINT* count, ImageCodecInfo** encoders) override;
    HRESULT InstallImageCodec(const ImageCodecInfo* codec) override;
    HRESULT UninstallImageCodec(const WCHAR* codecName, UINT flags) override;
};

} // namespace platform
