#include "platform/imaging/ImagingFactory.h"

#include "platform/com/ComPtr.h"
#include "platform/com/FileStream.h"
#include "platform/imaging/BitmapImage.h"
#include "platform/imaging/CodedImage.h"
#include "platform/imaging/ImageEncoder.h"
#include "platform/imaging/ImageOperations.h"
#include "platform/imaging/PixelFormats.h"

#include <cstdlib>
#include <new>
#include <vector>

namespace platform {

namespace {

constexpr ULONG kReadPiece = 65536;

// Everything from the stream's position to its end.
HRESULT ReadAll(IStream& stream, std::vector<BYTE>& file)
{
    try {
        for (;;) {
            const size_t used = file.size();
            file.resize(used + kReadPiece);
            ULONG read = 0;
            const HRESULT result = stream.Read(file.data() + used, kReadPiece, &read);
            file.resize(used + read);
            if (FAILED(result))
                return result;
            if (read == 0)
                return S_OK;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ImageFromStream(IStream& stream, IImage** image)
{
    std::vector<BYTE> file;
    const HRESULT result = ReadAll(stream, file);
    return FAILED(result) ? result : CodedImage::Create(std::move(file), image);
}

HRESULT StartEncoder(const Codec& codec, IStream* stream, IImageEncoder** encoder)
{
    try {
        ComPtr<ImageEncoder> made(new ImageEncoder(codec));
        const HRESULT result = made->InitEncoder(stream);
        if (FAILED(result))
            return result;
        *encoder = made.Detach();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

} // namespace

HRESULT ImagingFactory::CreateImageFromStream(IStream* stream, IImage** image)
{
    if (!image)
        return E_INVALIDARG;
    *image = nullptr;
    if (!stream)
        return E_INVALIDARG;
    return ImageFromStream(*stream, image);
}

HRESULT ImagingFactory::CreateImageFromFile(const WCHAR* filename, IImage** image)
{
    if (!image)
        return E_INVALIDARG;
    *image = nullptr;
    if (!filename)
        return E_INVALIDARG;
    ComPtr<IStream> stream;
    const HRESULT result = FileStream::Open(filename, FileStreamMode::Read, stream.Out());
    return FAILED(result) ? result : ImageFromStream(*stream.get(), image);
}

HRESULT ImagingFactory::CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag disposal,
                                              IImage** image)
{
    if (!image)
        return E_INVALIDARG;
    *image = nullptr;
    if (!buffer || size == 0 || disposal < BufferDisposalFlagNone || disposal > BufferDisposalFlagUnmapView)
        return E_INVALIDARG;
    if (disposal == BufferDisposalFlagGlobalFree || disposal == BufferDisposalFlagUnmapView)
        return E_NOTIMPL;
    std::vector<BYTE> file;
    try {
        const auto* bytes = static_cast<const BYTE*>(buffer);
        file.assign(bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    void* owned = disposal == BufferDisposalFlagCoTaskMemFree ? const_cast<void*>(buffer) : nullptr;
    return CodedImage::Create(std::move(file), image, owned);
}

HRESULT ImagingFactory::CreateNewBitmap(UINT width, UINT height, PixelFormatID format, IBitmapImage** bitmap)
{
    if (!bitmap)
        return E_INVALIDARG;
    BitmapImage* made = nullptr;
    const HRESULT result = BitmapImage::Create(width, height, format, &made);
    *bitmap = made;
    return result;
}

HRESULT ImagingFactory::CreateBitmapFromImage(IImage* image, UINT width, UINT height, PixelFormatID format,
                                              InterpolationHint hints, IBitmapImage** bitmap)
{
    if (!bitmap)
        return E_INVALIDARG;
    *bitmap = nullptr;
    if (!image)
        return E_INVALIDARG;
    // Images made outside the platform would have to be pushed through a
    // sink; the device's programs only use the factory's own.
    auto* source = dynamic_cast<PictureSource*>(image);
    if (!source)
        return E_NOTIMPL;
    return MakeBitmap(*source, width, height, format, hints, bitmap);
}

HRESULT ImagingFactory::CreateBitmapFromBuffer(BitmapData* data, IBitmapImage** bitmap)
{
    if (!bitmap)
        return E_INVALIDARG;
    *bitmap = nullptr;
    if (!data || !data->Scan0 || !IsBitmapFormat(data->PixelFormat) ||
        !Picture::Fits(data->Width, data->Height) ||
        UINT(std::abs(data->Stride)) < data->Width * BytesPerPixel(data->PixelFormat))
        return E_INVALIDARG;
    try {
        *bitmap = new BitmapImage(*data);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT ImagingFactory::CreateImageDecoder(IStream*, DecoderInitFlag, IImageDecoder** decoder)
{
    if (decoder)
        *decoder = nullptr;
    return E_NOTIMPL;
}

HRESULT ImagingFactory::CreateImageEncoderToStream(const CLSID* clsid, IStream* stream,
                                                   IImageEncoder** encoder)
{
    if (!encoder)
        return E_INVALIDARG;
    *encoder = nullptr;
    if (!clsid || !stream)
        return E_INVALIDARG;
    const Codec* codec = CodecTable::EncoderFor(*clsid);
    if (!codec)
        return IMGERR_CODECNOTFOUND;
    return StartEncoder(*codec, stream, encoder);
}

HRESULT ImagingFactory::CreateImageEncoderToFile(const CLSID* clsid, const WCHAR* filename,
                                                 IImageEncoder** encoder)
{
    if (!encoder)
        return E_INVALIDARG;
    *encoder = nullptr;
    if (!clsid || !filename)
        return E_INVALIDARG;
    const Codec* codec = CodecTable::EncoderFor(*clsid);
    if (!codec)
        return IMGERR_CODECNOTFOUND;
    ComPtr<IStream> stream;
    const HRESULT result = FileStream::Open(filename, FileStreamMode::Create, stream.Out());
    return FAILED(result) ? result : StartEncoder(*codec, stream.get(), encoder);
}

HRESULT ImagingFactory::GetInstalledDecoders(UINT* count, ImageCodecInfo** decoders)
{
    return CodecTable::Describe(CodecRole::Decoder, count, decoders);
}

HRESULT ImagingFactory::GetInstalledEncoders(UINT* count, ImageCodecInfo** encoders)
{
    return CodecTable::Describe(CodecRole::Encoder, count, encoders);
}

HRESULT ImagingFactory::InstallImageCodec(const ImageCodecInfo*)
{
    return E_NOTIMPL;
}

HRESULT ImagingFactory::UninstallImageCodec(const WCHAR*, UINT)
{
    return E_NOTIMPL;
}

} // namespace platform
