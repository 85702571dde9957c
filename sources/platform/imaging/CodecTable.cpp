#include "platform/imaging/CodecTable.h"

#include "platform/device/Device.h"
#include "platform/device/DeviceSettings.h"
#include "platform/imaging/BmpDecoder.h"
#include "platform/imaging/BmpEncoder.h"
#include "platform/imaging/GifDecoder.h"
#include "platform/imaging/JpegDecoder.h"
#include "platform/imaging/JpegEncoder.h"
#include "platform/imaging/PngDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace platform {

namespace {

const BmpDecoder kBmpDecoder;
const JpegDecoder kJpegDecoder;
const GifDecoder kGifDecoder;
const PngDecoder kPngDecoder;
const BmpEncoder kBmpEncoder;
const JpegEncoder kJpegEncoder;

constexpr BYTE kBmpSignature[] = {'B', 'M'};
constexpr BYTE kJpegSignature[] = {0xFF, 0xD8, 0xFF};
constexpr BYTE kGif87Signature[] = {'G', 'I', 'F', '8', '7', 'a'};
constexpr BYTE kGif89Signature[] = {'G', 'I', 'F', '8', '9', 'a'};
constexpr BYTE kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

constexpr std::span<const BYTE> kBmpSignatures[] = {kBmpSignature};
constexpr std::span<const BYTE> kJpegSignatures[] = {kJpegSignature};
constexpr std::span<const BYTE> kGifSignatures[] = {kGif87Signature, kGif89Signature};
constexpr std::span<const BYTE> kPngSignatures[] = {kPngSignature};

// In the device's own order.
const Codec kCodecs[] = {
    {CLSID_BmpCodec, ImageFormatBMP, u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp",
     kBmpSignatures, &kBmpDecoder, &kBmpEncoder},
    {CLSID_JpegCodec, ImageFormatJPEG, u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF",
     u"image/jpeg", kJpegSignatures, &kJpegDecoder, &kJpegEncoder},
    {CLSID_GifCodec, ImageFormatGIF, u"Built-in GIF Codec", u"GIF", u"*.GIF", u"image/gif", kGifSignatures,
     &kGifDecoder, nullptr},
    {CLSID_PngCodec, ImageFormatPNG, u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png", kPngSignatures,
     &kPngDecoder, nullptr},
};

size_t TextBytes(const char16_t* text)
{
    return (std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t);
}

// Fills the block from its start: the records, then each codec's strings,
// then its signature patterns and masks.
class BlockWriter {
public:
    BlockWriter(BYTE* block, size_t records) : block_(block), next_(block + records * sizeof(ImageCodecInfo))
    {
    }

    const WCHAR* Text(const char16_t* text)
    {
        const size_t bytes = TextBytes(text);
        std::memcpy(next_, text, bytes);
        return reinterpret_cast<const WCHAR*>(std::exchange(next_, next_ + bytes));
    }
    const BYTE* Bytes(std::span<const std::span<const BYTE>> pieces, bool mask)
    {
        BYTE* start = next_;
        for (std::span<const BYTE> piece : pieces) {
            if (mask)
                std::fill_n(next_, piece.size(), BYTE(0xFF));
            else
                std::copy(piece.begin(), piece.end(), next_);
            next_ += piece.size();
        }
        return start;
    }
    ImageCodecInfo& Record(size_t index) { return reinterpret_cast<ImageCodecInfo*>(block_)[index]; }

private:
    BYTE* block_;
    BYTE* next_;
};

size_t SignatureBytes(const Codec& codec)
{
    size_t bytes = 0;
    for (std::span<const BYTE> signature : codec.signatures)
        bytes += signature.size();
    return bytes;
}

} // namespace

const Codec* CodecTable::DecoderFor(std::span<const BYTE> file)
{
    for (const Codec& codec : kCodecs) {
        for (std::span<const BYTE> signature : codec.signatures)
            if (file.size() >= signature.size() &&
                std::ranges::equal(file.first(signature.size()), signature))
                return &codec;
    }
    return nullptr;
}

const Codec* CodecTable::EncoderFor(const CLSID& clsid)
{
    for (const Codec& codec : kCodecs)
        if (codec.encoder && codec.clsid == clsid)
            return &codec;
    return nullptr;
}

std::vector<const Codec*> CodecTable::Listed(CodecRole role)
{
    std::vector<const Codec*> listed;
    if (role == CodecRole::Encoder) {
        for (const std::u16string& mimeType : Device::Current().settings().imageEncoderOrder()) {
            for (const Codec& codec : kCodecs)
                if (codec.encoder && codec.mimeType == std::u16string_view(mimeType) &&
                    std::ranges::find(listed, &codec) == listed.end())
                    listed.push_back(&codec);
        }
    }
    for (const Codec& codec : kCodecs)
        if ((role == CodecRole::Decoder || codec.encoder) &&
            std::ranges::find(listed, &codec) == listed.end())
            listed.push_back(&codec);
    return listed;
}

HRESULT CodecTable::Describe(CodecRole role, UINT* count, ImageCodecInfo** codecs)
{
    if (!count || !codecs)
        return E_INVALIDARG;
    *count = 0;
    *codecs = nullptr;
    std::vector<const Codec*> listed;
    try {
        listed = Listed(role);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const bool decoders = role == CodecRole::Decoder;
    size_t total = listed.size() * sizeof(ImageCodecInfo);
    for (const Codec* codec : listed) {
        total += TextBytes(codec->name) + TextBytes(codec->description) + TextBytes(codec->extensions) +
                 TextBytes(codec->mimeType);
        if (decoders)
            total += 2 * SignatureBytes(*codec);
    }
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(total));
    if (!block)
        return E_OUTOFMEMORY;
    BlockWriter writer(block, listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        const Codec& codec = *listed[i];
        ImageCodecInfo& record = writer.Record(i);
        record = ImageCodecInfo{};
        record.Clsid = codec.clsid;
        record.FormatID = codec.format;
        record.CodecName = writer.Text(codec.name);
        record.FormatDescription = writer.Text(codec.description);
        record.FilenameExtension = writer.Text(codec.extensions);
        record.MimeType = writer.Text(codec.mimeType);
        record.Flags = (decoders ? ImageCodecFlagsDecoder : ImageCodecFlagsEncoder) |
                       ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin;
        record.Version = 1;
        // Only a decoder needs to know how its files start.
        if (decoders) {
            record.SigCount = DWORD(codec.signatures.size());
            record.SigSize = DWORD(codec.signatures.front().size());
            record.SigPattern = writer.Bytes(codec.signatures, false);
            record.SigMask = writer.Bytes(codec.signatures, true);
        }
    }
    *count = UINT(listed.size());
    *codecs = reinterpret_cast<ImageCodecInfo*>(block);
    return S_OK;
}

} // namespace platform
