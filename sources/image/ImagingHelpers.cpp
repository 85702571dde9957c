#include "image/ImagingHelpers.h"

#include <algorithm>

platform::ComPtr<IImagingFactory> CreateImagingFactory()
{
    platform::ComPtr<IImagingFactory> factory;
    CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                     factory.OutVoid());
    return factory;
}

bool CreateImageFromFile(std::u16string_view path, IImage** image)
{
    if (!image)
        return false;
    *image = nullptr;
    try {
        const platform::ComPtr<IImagingFactory> factory = CreateImagingFactory();
        if (!factory)
            return false;
        const std::u16string name(path);
        return SUCCEEDED(factory->CreateImageFromFile(name.c_str(), image)) && *image;
    } catch (...) {
        return false;
    }
}

bool ReadImageInfo(IStream* stream, ImageInfo& info, IImage** image)
{
    if (!image)
        return false;
    *image = nullptr;
    if (GetStreamSize(stream) == 0)
        return false;
    const platform::ComPtr<IImagingFactory> factory = CreateImagingFactory();
    if (!factory)
        return false;
    platform::ComPtr<IImage> picture;
    if (FAILED(factory->CreateImageFromStream(stream, picture.Out())) || !picture)
        return false;
    ImageInfo read{};
    if (FAILED(picture->GetImageInfo(&read)))
        return false;
    info = read;
    if (read.Width == 0 || read.Height == 0)
        return false;
    *image = picture.Detach();
    return true;
}

uint32_t GetStreamSize(IStream* stream)
{
    if (!stream)
        return 0;
    ULARGE_INTEGER end{};
    if (FAILED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_END, &end)))
        return 0;
    if (FAILED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr)))
        return 0;
    return uint32_t(std::min<ULONGLONG>(end.QuadPart, UINT32_MAX));
}

std::u16string GetDecoderExtensions()
{
    std::u16string extensions;
    try {
        const platform::ComPtr<IImagingFactory> factory = CreateImagingFactory();
        if (!factory)
            return extensions;
        UINT count = 0;
        ImageCodecInfo* block = nullptr;
        if (FAILED(factory->GetInstalledDecoders(&count, &block)))
            return extensions;
        const CodecList decoders(block);
        for (UINT i = 0; i < count; ++i) {
            if (decoders[i].FilenameExtension)
                extensions += decoders[i].FilenameExtension;
            extensions += u';';
        }
    } catch (...) {
        extensions.clear();
    }
    return extensions;
}
