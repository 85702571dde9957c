#include "platform/imaging/CodedImage.h"

#include <new>

namespace platform {

HRESULT CodedImage::Create(std::vector<BYTE> file, IImage** image, void* disposal)
{
    *image = nullptr;
    const Codec* codec = CodecTable::DecoderFor(file);
    PictureInfo info;
    const HRESULT result = codec ? codec->decoder->ReadInfo(file, info) : IMGERR_CODECNOTFOUND;
    if (FAILED(result))
        return result;
    try {
        *image = new CodedImage(std::move(file), *codec, info, disposal);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

CodedImage::CodedImage(std::vector<BYTE> file, const Codec& codec, const PictureInfo& info, void* disposal)
    : file_(std::move(file)), codec_(codec), info_(info), disposal_(disposal)
{
}

CodedImage::~CodedImage()
{
    CoTaskMemFree(disposal_);
}

ImageInfo CodedImage::imageInfo() const
{
    ImageInfo info{};
    info.RawDataFormat = info_.format;
    info.PixelFormat = info_.alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    info.Width = info.TileWidth = info_.width;
    info.Height = info.TileHeight = info_.height;
    info.Xdpi = info_.xdpi;
    info.Ydpi = info_.ydpi;
    info.Flags = info_.colorSpace | ImageFlagsReadOnly | ImageFlagsHasRealPixelSize |
                 (info_.alpha ? ImageFlagsHasAlpha : 0) | (info_.realDpi ? ImageFlagsHasRealDPI : 0);
    return info;
}

HRESULT CodedImage::Render(UINT minimumWidth, UINT minimumHeight, std::shared_ptr<const Picture>& picture)
{
    {
        std::lock_guard guard(mutex_);
        if (cached_ && cached_->width() >= minimumWidth && cached_->height() >= minimumHeight) {
            picture = cached_;
            return S_OK;
        }
    }
    try {
        auto decoded = std::make_shared<Picture>();
        const HRESULT result = codec_.decoder->Decode(file_, minimumWidth, minimumHeight, *decoded);
        if (FAILED(result))
            return result;
        std::lock_guard guard(mutex_);
        if (caching_)
            cached_ = decoded;
        picture = std::move(decoded);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CodedImage::SetImageFlags(UINT flags)
{
    if (flags & ~ImageFlagsCaching)
        return E_INVALIDARG;
    std::lock_guard guard(mutex_);
    caching_ = (flags & ImageFlagsCaching) != 0;
    if (!caching_)
        cached_.reset();
    return S_OK;
}

} // namespace platform
