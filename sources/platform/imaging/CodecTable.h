// The codecs the device has: BMP, JPEG, GIF and PNG decoders, BMP and JPEG
// encoders, with the facts GetInstalledDecoders and GetInstalledEncoders
// report about them. A file's decoder is found by its first bytes, not by its
// name.
#pragma once

#include "platform/imaging/PictureDecoder.h"
#include "platform/imaging/PictureEncoder.h"

#include <span>
#include <vector>

namespace platform {

struct Codec {
    CLSID clsid;
    GUID format;
    const char16_t* name;
    const char16_t* description;
    const char16_t* extensions;
    const char16_t* mimeType;
    // The bytes a file of the format starts with, all of one length.
    std::span<const std::span<const BYTE>> signatures;
    const PictureDecoder* decoder;
    // Null for the formats the device cannot write.
    const PictureEncoder* encoder;
};

enum class CodecRole { Decoder, Encoder };

class CodecTable {
public:
    // Null when no decoder recognises the bytes.
    static const Codec* DecoderFor(std::span<const BYTE> file);
    // Null when the class is no encoder.
    static const Codec* EncoderFor(const CLSID& clsid);
    // Decoders in the device's order (BMP, JPEG, GIF, PNG), encoders in the
    // order the device's settings give.
    static std::vector<const Codec*> Listed(CodecRole role);
    // The listed codecs as ImageCodecInfo records in one block from
    // CoTaskMemAlloc, with their strings and signatures after them.
    static HRESULT Describe(CodecRole role, UINT* count, ImageCodecInfo** codecs);
};

} // namespace platform
