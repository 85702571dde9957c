#include "platform/imaging/PixelFormats.h"

#include <algorithm>

namespace platform {

namespace {

BYTE Widen5(uint32_t value)
{
    return BYTE((value << 3) | (value >> 2));
}

BYTE Widen6(uint32_t value)
{
    return BYTE((value << 2) | (value >> 4));
}

uint32_t Load16(const BYTE* at)
{
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8);
}

void Store16(BYTE* at, uint32_t value)
{
    at[0] = BYTE(value);
    at[1] = BYTE(value >> 8);
}

} // namespace

bool IsBitmapFormat(PixelFormatID format)
{
    switch (format) {
    case PixelFormat16bppRGB555:
    case PixelFormat16bppRGB565:
    case PixelFormat16bppARGB1555:
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB:
        return true;
    default:
        return false;
    }
}

void ReadPixels(PixelFormatID format, const BYTE* in, UINT count, BYTE* bgra)
{
    switch (format) {
    case PixelFormat16bppRGB555:
    case PixelFormat16bppARGB1555:
        for (UINT i = 0; i < count; ++i, in += 2, bgra += 4) {
            const uint32_t pixel = Load16(in);
            bgra[0] = Widen5(pixel & 0x1F);
            bgra[1] = Widen5((pixel >> 5) & 0x1F);
            bgra[2] = Widen5((pixel >> 10) & 0x1F);
            bgra[3] = format == PixelFormat16bppRGB555 || (pixel & 0x8000) ? 0xFF : 0;
        }
        break;
    case PixelFormat16bppRGB565:
        for (UINT i = 0; i < count; ++i, in += 2, bgra += 4) {
            const uint32_t pixel = Load16(in);
            bgra[0] = Widen5(pixel & 0x1F);
            bgra[1] = Widen6((pixel >> 5) & 0x3F);
            bgra[2] = Widen5(pixel >> 11);
            bgra[3] = 0xFF;
        }
        break;
    case PixelFormat24bppRGB:
        for (UINT i = 0; i < count; ++i, in += 3, bgra += 4) {
            std::copy_n(in, 3, bgra);
            bgra[3] = 0xFF;
        }
        break;
    case PixelFormat32bppRGB:
        for (UINT i = 0; i < count; ++i, in += 4, bgra += 4) {
            std::copy_n(in, 3, bgra);
            bgra[3] = 0xFF;
        }
        break;
    case PixelFormat32bppPARGB:
        for (UINT i = 0; i < count; ++i, in += 4, bgra += 4) {
            const UINT alpha = in[3];
            for (int c = 0; c < 3; ++c)
                bgra[c] = alpha == 0 ? 0 : BYTE(std::min<UINT>(255, (in[c] * 255u + alpha / 2) / alpha));
            bgra[3] = BYTE(alpha);
        }
        break;
    default:
        std::copy_n(in, size_t(count) * 4, bgra);
        break;
    }
}

void WritePixels(PixelFormatID format, const BYTE* bgra, UINT count, BYTE* out)
{
    switch (format) {
    case PixelFormat16bppRGB555:
    case PixelFormat16bppARGB1555:
        for (UINT i = 0; i < count; ++i, bgra += 4, out += 2) {
            uint32_t pixel = (uint32_t(bgra[2] >> 3) << 10) | (uint32_t(bgra[1] >> 3) << 5) | (bgra[0] >> 3);
            if (format == PixelFormat16bppARGB1555 && bgra[3] >= 0x80)
                pixel |= 0x8000;
            Store16(out, pixel);
        }
        break;
    case PixelFormat16bppRGB565:
        for (UINT i = 0; i < count; ++i, bgra += 4, out += 2)
            Store16(out, (uint32_t(bgra[2] & 0xF8) << 8) | (uint32_t(bgra[1] & 0xFC) << 3) | (bgra[0] >> 3));
        break;
    case PixelFormat24bppRGB:
        for (UINT i = 0; i < count; ++i, bgra += 4, out += 3)
            std::copy_n(bgra, 3, out);
        break;
    case PixelFormat32bppRGB:
        for (UINT i = 0; i < count; ++i, bgra += 4, out += 4) {
            std::copy_n(bgra, 3, out);
            out[3] = 0xFF;
        }
        break;
    case PixelFormat32bppPARGB:
        for (UINT i = 0; i < count; ++i, bgra += 4, out += 4) {
            const UINT alpha = bgra[3];
            for (int c = 0; c < 3; ++c)
                out[c] = BYTE((bgra[c] * alpha + 127) / 255);
            out[3] = BYTE(alpha);
        }
        break;
    default:
        std::copy_n(bgra, size_t(count) * 4, out);
        break;
    }
}

} // namespace platform
