// Short cuts to the platform's imaging component for the program's picture
// code. Each makes its own imaging factory and gives it back before it
// returns; the calling thread must have initialised COM.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/imaging/imaging.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The imaging factory, or nothing when COM will not make one.
platform::ComPtr<IImagingFactory> CreateImagingFactory();

struct CodecListFree {
    void operator()(ImageCodecInfo* codecs) const { CoTaskMemFree(codecs); }
};
// The records GetInstalledDecoders and GetInstalledEncoders give, in one
// block of task memory.
using CodecList = std::unique_ptr<ImageCodecInfo[], CodecListFree>;

// Opens the file as a picture without decoding it yet. *image is the
// caller's reference on success and null on failure.
bool CreateImageFromFile(std::u16string_view path, IImage** image);

// Opens the picture the stream holds (from its start) and reads its info.
// False for an empty stream and for a picture without width or height; info
// is only written when a picture opens, and *image is null on failure.
bool ReadImageInfo(IStream* stream, ImageInfo& info, IImage** image);

// The stream's size in bytes (UINT32_MAX for anything larger); the stream is
// left at its start. 0 when the stream cannot seek.
uint32_t GetStreamSize(IStream* stream);

// Every installed decoder's extension list followed by ";", in the order the
// platform lists the decoders: the filter of the picture file chooser.
std::u16string GetDecoderExtensions();
