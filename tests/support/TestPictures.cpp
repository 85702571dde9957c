#include "support/TestPictures.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gif_lib.h>
#include <jpeglib.h>
#include <zlib.h>

namespace {

BYTE Red(uint32_t argb)
{
    return BYTE(argb >> 16);
}
BYTE Green(uint32_t argb)
{
    return BYTE(argb >> 8);
}
BYTE Blue(uint32_t argb)
{
    return BYTE(argb);
}
BYTE Alpha(uint32_t argb)
{
    return BYTE(argb >> 24);
}

void Little16(std::vector<BYTE>& out, uint32_t value)
{
    out.push_back(BYTE(value));
    out.push_back(BYTE(value >> 8));
}
void Little32(std::vector<BYTE>& out, uint32_t value)
{
    Little16(out, value & 0xFFFF);
    Little16(out, value >> 16);
}
void Big32(std::vector<BYTE>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(BYTE(value >> shift));
}

// The distinct colours, in the order they first appear.
std::vector<uint32_t> Palette(const Pixels& pixels)
{
    std::vector<uint32_t> colours;
    for (uint32_t pixel : pixels.argb)
        if (std::ranges::find(colours, pixel) == colours.end())
            colours.push_back(pixel);
    return colours;
}

size_t IndexOf(const std::vector<uint32_t>& colours, uint32_t pixel)
{
    return size_t(std::ranges::find(colours, pixel) - colours.begin());
}

uint32_t Pack(uint32_t argb, const uint32_t masks[4])
{
    uint32_t packed = 0;
    const BYTE channels[4] = {Red(argb), Green(argb), Blue(argb), Alpha(argb)};
    for (int c = 0; c < 4; ++c) {
        if (masks[c] == 0)
            continue;
        const int shift = std::countr_zero(masks[c]);
        const uint32_t largest = masks[c] >> shift;
        packed |= ((channels[c] * largest + 127) / 255) << shift;
    }
    return packed;
}

} // namespace

Pixels Pixels::Quarters(UINT width, UINT height, uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft,
                        uint32_t bottomRight)
{
    Pixels pixels{width, height, std::vector<uint32_t>(size_t(width) * height)};
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            pixels.argb[size_t(y) * width + x] =
                bottom ? (right ? bottomRight : bottomLeft) : (right ? topRight : topLeft);
        }
    return pixels;
}

void PrintTo(const Pixels& pixels, std::ostream* out)
{
    *out << pixels.width << "x" << pixels.height << std::hex;
    for (UINT y = 0; y < pixels.height; ++y) {
        *out << "\n ";
        for (UINT x = 0; x < pixels.width; ++x)
            *out << " " << pixels.at(x, y);
    }
    *out << std::dec;
}

std::vector<BYTE> MakeBmp(const Pixels& pixels, const BmpShape& shape)
{
    const bool v4 = shape.alphaMask != 0;
    const uint32_t headerSize = v4 ? 108 : 40;
    const bool fields = shape.bitFields || v4;
    const std::vector<uint32_t> colours = shape.bits <= 8 ? Palette(pixels) : std::vector<uint32_t>{};
    const size_t paletteBytes = shape.bits <= 8 ? (size_t(1) << shape.bits) * 4 : 0;
    const size_t maskBytes = fields && !v4 ? 12 : 0;
    const size_t offset = 14 + headerSize + maskBytes + paletteBytes;
    const size_t stride = (size_t(pixels.width) * shape.bits + 31) / 32 * 4;

    std::vector<BYTE> out{'B', 'M'};
    Little32(out, uint32_t(offset + stride * pixels.height));
    Little32(out, 0);
    Little32(out, uint32_t(offset));
    Little32(out, headerSize);
    Little32(out, pixels.width);
    Little32(out, shape.topDown ? uint32_t(-int32_t(pixels.height)) : pixels.height);
    Little16(out, 1);
    Little16(out, shape.bits);
    Little32(out, fields ? 3 : 0);
    Little32(out, uint32_t(stride * pixels.height));
    Little32(out, uint32_t(shape.pixelsPerMetre));
    Little32(out, uint32_t(shape.pixelsPerMetre));
    Little32(out, 0);
    Little32(out, 0);
    uint32_t masks[4] = {shape.masks[0], shape.masks[1], shape.masks[2], shape.alphaMask};
    if (!shape.bitFields) {
        if (shape.bits == 16) {
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else {
            masks[0] = 0xFF0000;
            masks[1] = 0xFF00;
            masks[2] = 0xFF;
        }
    }
    if (v4) {
        for (uint32_t mask : masks)
            Little32(out, mask);
        // The colour space tag and the rest of the version 4 header.
        Little32(out, 0x73524742);
        out.resize(out.size() + 108 - 60, 0);
    } else if (fields) {
        for (int c = 0; c < 3; ++c)
            Little32(out, masks[c]);
    }
    for (size_t i = 0; i < paletteBytes / 4; ++i) {
        const uint32_t colour = i < colours.size() ? colours[i] : 0;
        out.insert(out.end(), {Blue(colour), Green(colour), Red(colour), 0});
    }

    for (UINT row = 0; row < pixels.height; ++row) {
        const UINT y = shape.topDown ? row : pixels.height - 1 - row;
        std::vector<BYTE> line(stride, 0);
        for (UINT x = 0; x < pixels.width; ++x) {
            const uint32_t pixel = pixels.at(x, y);
            switch (shape.bits) {
            case 8:
                line[x] = BYTE(IndexOf(colours, pixel));
                break;
            case 4:
                line[x / 2] |= BYTE(IndexOf(colours, pixel) << (x % 2 ? 0 : 4));
                break;
            case 16: {
                const uint32_t packed = Pack(pixel, masks);
                line[x * 2] = BYTE(packed);
                line[x * 2 + 1] = BYTE(packed >> 8);
                break;
            }
            case 24:
                line[x * 3] = Blue(pixel);
                line[x * 3 + 1] = Green(pixel);
                line[x * 3 + 2] = Red(pixel);
                break;
            default: {
                // Without masks the fourth byte is the pixel's alpha as given.
                const uint32_t packed = fields ? Pack(pixel, masks) : pixel;
                std::memcpy(&line[x * 4], &packed, 4);
                break;
            }
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

namespace {

void Chunk(std::vector<BYTE>& out, const char* type, const std::vector<BYTE>& data)
{
    Big32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Big32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

} // namespace

std::vector<BYTE> MakePng(const Pixels& pixels, PngKind kind, uint32_t pixelsPerMetre)
{
    const std::vector<uint32_t> colours = Palette(pixels);
    BYTE colourType = 2;
    switch (kind) {
    case PngKind::Rgb:
        colourType = 2;
        break;
    case PngKind::Rgba:
        colourType = 6;
        break;
    case PngKind::Grey:
        colourType = 0;
        break;
    case PngKind::PaletteWithTransparency:
        colourType = 3;
        break;
    }
    std::vector<BYTE> out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<BYTE> header;
    Big32(header, pixels.width);
    Big32(header, pixels.height);
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    Chunk(out, "IHDR", header);
    if (pixelsPerMetre) {
        std::vector<BYTE> physical;
        Big32(physical, pixelsPerMetre);
        Big32(physical, pixelsPerMetre);
        physical.push_back(1);
        Chunk(out, "pHYs", physical);
    }
    if (kind == PngKind::PaletteWithTransparency) {
        std::vector<BYTE> palette;
        std::vector<BYTE> alphas;
        for (uint32_t colour : colours) {
            palette.insert(palette.end(), {Red(colour), Green(colour), Blue(colour)});
            alphas.push_back(Alpha(colour));
        }
        Chunk(out, "PLTE", palette);
        Chunk(out, "tRNS", alphas);
    }
    std::vector<BYTE> raw;
    for (UINT y = 0; y < pixels.height; ++y) {
        raw.push_back(0);
        for (UINT x = 0; x < pixels.width; ++x) {
            const uint32_t pixel = pixels.at(x, y);
            switch (kind) {
            case PngKind::Rgb:
                raw.insert(raw.end(), {Red(pixel), Green(pixel), Blue(pixel)});
                break;
            case PngKind::Rgba:
                raw.insert(raw.end(), {Red(pixel), Green(pixel), Blue(pixel), Alpha(pixel)});
                break;
            case PngKind::Grey:
                raw.push_back(Red(pixel));
                break;
            case PngKind::PaletteWithTransparency:
                raw.push_back(BYTE(IndexOf(colours, pixel)));
                break;
            }
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<BYTE> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
    packed.resize(packedSize);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

namespace {

int WriteToVector(GifFileType* gif, const GifByteType* bytes, int size)
{
    auto& out = *static_cast<std::vector<BYTE>*>(gif->UserData);
    out.insert(out.end(), bytes, bytes + size);
    return size;
}

} // namespace

std::vector<BYTE> MakeGif(const Pixels& pixels, const GifShape& shape)
{
    std::vector<uint32_t> colours;
    bool transparent = false;
    for (uint32_t pixel : pixels.argb) {
        if (Alpha(pixel) == 0)
            transparent = true;
        else if (std::ranges::find(colours, pixel) == colours.end())
            colours.push_back(pixel);
    }
    const int transparentIndex = transparent ? int(colours.size()) : -1;
    int mapSize = 2;
    while (mapSize < int(colours.size()) + (transparent ? 1 : 0))
        mapSize *= 2;
    std::vector<GifColorType> entries(size_t(mapSize), GifColorType{0, 0, 0});
    for (size_t i = 0; i < colours.size(); ++i)
        entries[i] = GifColorType{Red(colours[i]), Green(colours[i]), Blue(colours[i])};
    ColorMapObject* map = GifMakeMapObject(mapSize, entries.data());

    std::vector<BYTE> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
    EGifSetGifVersion(gif, true);
    const int screenWidth = shape.screenWidth ? shape.screenWidth : int(pixels.width);
    const int screenHeight = shape.screenHeight ? shape.screenHeight : int(pixels.height);
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, map);
    if (transparent) {
        const GifByteType control[4] = {0x01, 0, 0, GifByteType(transparentIndex)};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    }
    EGifPutImageDesc(gif, shape.left, shape.top, int(pixels.width), int(pixels.height), shape.interlaced,
                     nullptr);
    std::vector<UINT> order;
    if (shape.interlaced) {
        for (auto [start, step] : {std::pair{0u, 8u}, {4u, 8u}, {2u, 4u}, {1u, 2u}})
            for (UINT y = start; y < pixels.height; y += step)
                order.push_back(y);
    } else {
        for (UINT y = 0; y < pixels.height; ++y)
            order.push_back(y);
    }
    std::vector<GifPixelType> line(pixels.width);
    for (UINT y : order) {
        for (UINT x = 0; x < pixels.width; ++x) {
            const uint32_t pixel = pixels.at(x, y);
            line[x] = GifPixelType(Alpha(pixel) == 0 ? transparentIndex : int(IndexOf(colours, pixel)));
        }
        EGifPutLine(gif, line.data(), int(pixels.width));
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

std::vector<BYTE> MakeJpeg(const Pixels& pixels, const JpegShape& shape)
{
    jpeg_compress_struct codec{};
    jpeg_error_mgr errors{};
    codec.err = jpeg_std_error(&errors);
    jpeg_create_compress(&codec);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&codec, &buffer, &size);
    codec.image_width = pixels.width;
    codec.image_height = pixels.height;
    int components = 3;
    switch (shape.colours) {
    case JpegShape::Colours::Rgb:
        codec.in_color_space = JCS_RGB;
        break;
    case JpegShape::Colours::Grey:
        codec.in_color_space = JCS_GRAYSCALE;
        components = 1;
        break;
    case JpegShape::Colours::AdobeCmyk:
        codec.in_color_space = JCS_CMYK;
        components = 4;
        break;
    }
    codec.input_components = components;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, shape.quality, TRUE);
    if (shape.progressive)
        jpeg_simple_progression(&codec);
    if (shape.dotsPerInch) {
        codec.density_unit = 1;
        codec.X_density = UINT16(shape.dotsPerInch);
        codec.Y_density = UINT16(shape.dotsPerInch);
    }
    jpeg_start_compress(&codec, TRUE);
    std::vector<BYTE> row(size_t(pixels.width) * components);
    while (codec.next_scanline < codec.image_height) {
        for (UINT x = 0; x < pixels.width; ++x) {
            const uint32_t pixel = pixels.at(x, codec.next_scanline);
            BYTE* out = &row[size_t(x) * components];
            if (components == 1) {
                out[0] = Red(pixel);
            } else {
                // Adobe's CMYK is stored inverted, so its bytes are those of
                // the colour itself with no black.
                out[0] = Red(pixel);
                out[1] = Green(pixel);
                out[2] = Blue(pixel);
                if (components == 4)
                    out[3] = 255;
            }
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&codec, &pointer, 1);
    }
    jpeg_finish_compress(&codec);
    std::vector<BYTE> out(buffer, buffer + size);
    jpeg_destroy_compress(&codec);
    std::free(buffer);
    return out;
}
