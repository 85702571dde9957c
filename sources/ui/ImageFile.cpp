#include "ui/ImageFile.h"

#include "app/FileHelpers.h"
#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "ui/BitmapImage.h"
#include "ui/ImageLock.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <libdeflate.h>
#include <memory>
#include <span>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

enum class Kind : uint8_t { Rgb565 = 0, Bgra32 = 1, OneByte = 2 };

constexpr size_t kHeaderSize = 9;

// Deflate never packs more than 1032 bytes into one, so a size beyond that
// is refused before its buffer is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;
// Zero bytes behind a stream as it is inflated: more than the 25 or so bytes
// of input the inflater's fast loop wants left behind what it reads.
constexpr uint32_t kInflatePadding = 64;

uint32_t U32At(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void PutU32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

bool ReadU32(FileReader& reader, uint32_t& value)
{
    uint8_t bytes[4];
    if (!reader.Read(bytes, sizeof bytes))
        return false;
    value = U32At(bytes);
    return true;
}

// Inflates exactly expected bytes from the length compressed bytes, which
// kInflatePadding zero bytes follow; false for a damaged or short stream,
// one that holds more, or one that would end in the padding. Without the
// padding the inflater would decode the last symbols of a highly compressed
// picture, often much of its pixels, in its slow loop; a deflate stream
// marks its own end, so the padding changes nothing else. Called under the
// image lock, which also guards the one decompressor that every read shares.
bool Inflate(const uint8_t* compressed, uint32_t length, uint8_t* target, uint64_t expected)
{
    static libdeflate_decompressor* const decompressor = libdeflate_alloc_decompressor();
    if (decompressor == nullptr)
        return false;
    size_t read = 0;
    size_t inflated = 0;
    return libdeflate_zlib_decompress_ex(decompressor, compressed, size_t(length) + kInflatePadding, target,
                                         size_t(expected), &read, &inflated) == LIBDEFLATE_SUCCESS &&
           read <= length && inflated == expected;
}

} // namespace

bool ImageFile::Load(std::u16string_view path, BitmapImage& bitmap)
{
    bitmap.Count();
    bitmap.Empty();
    if (FileSizeOf(path) == 0)
        return false;
    FileReader reader(FileBuffering::Direct);
    if (!reader.Open(path))
        return false;
    Read(reader, bitmap);
    return true;
}

bool ImageFile::ReadHeader(FileReader& reader, uint32_t& width, uint32_t& height)
{
    uint8_t header[kHeaderSize];
    if (!reader.Read(header, sizeof header))
        return false;
    width = U32At(header + 1);
    height = U32At(header + 5);
    return true;
}

void ImageFile::Read(FileReader& reader, BitmapImage& bitmap)
{
    bitmap.Count();
    bitmap.Empty();
    uint8_t header[kHeaderSize];
    if (!reader.Read(header, sizeof header))
        return;
    const uint8_t kind = header[0];
    bitmap.width_ = U32At(header + 1);
    bitmap.height_ = U32At(header + 5);
    uint32_t length = 0;
    if (!ReadU32(reader, length) || length == 0 || length > reader.BytesLeft())
        return;
    const uint64_t pixels = uint64_t(bitmap.width_) * bitmap.height_;
    const uint64_t bytesPerPixel = kind == uint8_t(Kind::Rgb565) ? 2 : kind == uint8_t(Kind::Bgra32) ? 4 : 1;
    const bool sized = pixels > 0 && bitmap.width_ <= Image::kMaxSide && bitmap.height_ <= Image::kMaxSide &&
                       pixels * bytesPerPixel <= length * kMaxInflateRatio;
    if (kind > uint8_t(Kind::OneByte) || !sized) {
        reader.Seek(reader.Position() + length);
        return;
    }
    ImageLock lock;
    uint8_t* compressed = lock.Scratch(size_t(length) + kInflatePadding);
    if (!compressed || !reader.Read(compressed, length))
        return;
    std::fill_n(compressed + length, kInflatePadding, 0);
    try {
        switch (Kind(kind)) {
        case Kind::Rgb565: {
            const auto words = std::make_unique_for_overwrite<uint16_t[]>(pixels);
            if (!Inflate(compressed, length, reinterpret_cast<uint8_t*>(words.get()), pixels * 2))
                return;
            if constexpr (std::endian::native == std::endian::big)
                for (uint16_t& word : std::span(words.get(), pixels))
                    word = uint16_t(word << 8 | word >> 8);
            bitmap.Store565(bitmap.width_, bitmap.height_, words.get());
            break;
        }
        case Kind::Bgra32:
        case Kind::OneByte: {
            const bool oneByte = Kind(kind) == Kind::OneByte;
            Image::PixelBuffer bytes(pixels * (oneByte ? 1 : 4));
            if (!Inflate(compressed, length, bytes.data(), bytes.size()))
                return;
            auto image = std::make_unique<Image>();
            if (image->SetData(bitmap.width_, bitmap.height_, std::move(bytes), !oneByte, oneByte))
                bitmap.pixels_ = std::move(image);
            break;
        }
        }
    } catch (const std::exception&) {
        // Pixels that cannot be held are left out, as for a damaged stream.
    }
}

bool ImageFile::Save(std::u16string_view path, const Image& image)
{
    FileWriter writer(FileBuffering::Direct);
    if (!writer.Open(path))
        return false;
    const bool written = Write(writer, image);
    return writer.Close() && written;
}

bool ImageFile::Write(FileWriter& writer, const Image& image)
{
    const Kind kind = image.isOneByte() ? Kind::OneByte : image.hasAlpha() ? Kind::Bgra32 : Kind::Rgb565;
    uint8_t header[kHeaderSize + 4] = {uint8_t(kind)};
    PutU32(header + 1, image.width());
    PutU32(header + 5, image.height());
    if (image.empty())
        return writer.Write(header, sizeof header);
    if (!writer.Write(header, kHeaderSize))
        return false;
    try {
        ImageLock lock;
        const uint8_t* raw = image.pixels();
        size_t rawLength = image.byteCount();
        if (kind == Kind::Rgb565) {
            const size_t count = size_t(image.width()) * image.height();
            rawLength = count * 2;
            uint8_t* converted = lock.Scratch(rawLength);
            if (!converted)
                return false;
            for (size_t i = 0; i < count; ++i) {
                const uint16_t word = To565(U32At(image.pixels() + i * 4));
                converted[2 * i] = uint8_t(word);
                converted[2 * i + 1] = uint8_t(word >> 8);
            }
            raw = converted;
        }
        std::vector<uint8_t> compressed(compressBound(uLong(rawLength)));
        uLongf length = uLongf(compressed.size());
        if (compress(compressed.data(), &length, raw, uLong(rawLength)) != Z_OK) {
            PutU32(header + kHeaderSize, 0);
            writer.Write(header + kHeaderSize, 4);
            return false;
        }
        PutU32(header + kHeaderSize, uint32_t(length));
        return writer.Write(header + kHeaderSize, 4) && writer.Write(compressed.data(), length);
    } catch (const std::exception&) {
        return false;
    }
}
