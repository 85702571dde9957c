#include "platform/imaging/PngDecoder.h"

#include <algorithm>

#include <png.h>

namespace platform {

namespace {

constexpr size_t kSignatureSize = 8;

uint32_t BigEndian32(const BYTE* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

// The resolution from the pHYs chunk, which comes before the picture data;
// the simplified reader does not give it.
void ReadResolution(std::span<const BYTE> file, PictureInfo& info)
{
    size_t offset = kSignatureSize;
    while (offset + 12 <= file.size()) {
        const uint32_t length = BigEndian32(&file[offset]);
        const BYTE* type = &file[offset + 4];
        if (length > file.size() - offset - 12)
            return;
        const BYTE* data = &file[offset + 8];
        if (std::equal(type, type + 4, "IDAT"))
            return;
        // Unit 1 is the metre.
        if (std::equal(type, type + 4, "pHYs") && length == 9 && data[8] == 1) {
            const uint32_t x = BigEndian32(data);
            const uint32_t y = BigEndian32(data + 4);
            if (x > 0 && y > 0) {
                info.xdpi = x * 0.0254;
                info.ydpi = y * 0.0254;
                info.realDpi = true;
            }
            return;
        }
        offset += size_t(length) + 12;
    }
}

// A simplified read in progress; png_image_free releases whatever libpng
// holds, also after a failure.
class PngReader {
public:
    PngReader() { image_.version = PNG_IMAGE_VERSION; }
    ~PngReader() { png_image_free(&image_); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_image& image() { return image_; }

    bool Begin(std::span<const BYTE> file)
    {
        return png_image_begin_read_from_memory(&image_, file.data(), file.size()) != 0 &&
               Picture::Fits(image_.width, image_.height);
    }

private:
    png_image image_{};
};

} // namespace

HRESULT PngDecoder::ReadInfo(std::span<const BYTE> file, PictureInfo& info) const
{
    PngReader reader;
    if (!reader.Begin(file))
        return E_FAIL;
    info = PictureInfo{};
    info.format = ImageFormatPNG;
    info.width = reader.image().width;
    info.height = reader.image().height;
    info.alpha = (reader.image().format & PNG_FORMAT_FLAG_ALPHA) != 0;
    info.colorSpace =
        reader.image().format & PNG_FORMAT_FLAG_COLOR ? ImageFlagsColorSpaceRGB : ImageFlagsColorSpaceGRAY;
    ReadResolution(file, info);
    return S_OK;
}

HRESULT PngDecoder::Decode(std::span<const BYTE> file, UINT, UINT, Picture& picture) const
{
    PngReader reader;
    if (!reader.Begin(file))
        return E_FAIL;
    png_image& image = reader.image();
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    if (!picture.Allocate(image.width, image.height))
        return E_OUTOFMEMORY;
    image.format = PNG_FORMAT_BGRA;
    if (!png_image_finish_read(&image, nullptr, picture.data(), png_int_32(picture.stride()), nullptr))
        return E_FAIL;
    picture.SetAlpha(alpha);
    return S_OK;
}

} // namespace platform
