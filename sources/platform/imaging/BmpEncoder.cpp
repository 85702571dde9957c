#include "platform/imaging/BmpEncoder.h"

#include "platform/imaging/BmpFormat.h"

#include <cmath>
#include <new>

namespace platform {

namespace {

using namespace bmp;

// The colour space tag 'sRGB'.
constexpr uint32_t kSrgb = 0x73524742;

void Put16(BYTE*& at, uint32_t value)
{
    *at++ = BYTE(value);
    *at++ = BYTE(value >> 8);
}

void Put32(BYTE*& at, uint32_t value)
{
    Put16(at, value & 0xFFFF);
    Put16(at, value >> 16);
}

} // namespace

HRESULT BmpEncoder::Encode(const Picture& picture, const EncodeOptions& options,
                           std::vector<BYTE>& file) const
{
    const bool alpha = options.alpha;
    const UINT bits = alpha ? 32 : 24;
    const uint32_t headerSize = alpha ? kV4HeaderSize : kInfoHeaderSize;
    const size_t stride = (size_t(picture.width()) * bits + 31) / 32 * 4;
    const size_t pixels = kFileHeaderSize + headerSize;
    const size_t total = pixels + stride * picture.height();
    try {
        file.assign(total, 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const auto perMetre = uint32_t(std::lround(options.dpi / 0.0254));

    BYTE* at = file.data();
    *at++ = 'B';
    *at++ = 'M';
    Put32(at, uint32_t(total));
    Put32(at, 0);
    Put32(at, uint32_t(pixels));
    Put32(at, headerSize);
    Put32(at, picture.width());
    Put32(at, picture.height());
    Put16(at, 1);
    Put16(at, bits);
    Put32(at, alpha ? kBitFields : 0);
    Put32(at, uint32_t(stride * picture.height()));
    Put32(at, perMetre);
    Put32(at, perMetre);
    Put32(at, 0);
    Put32(at, 0);
    if (alpha) {
        Put32(at, 0x00FF0000);
        Put32(at, 0x0000FF00);
        Put32(at, 0x000000FF);
        Put32(at, 0xFF000000);
        Put32(at, kSrgb);
    }

    for (UINT y = 0; y < picture.height(); ++y) {
        const BYTE* in = picture.Row(y);
        BYTE* out = file.data() + pixels + size_t(picture.height() - 1 - y) * stride;
        for (UINT x = 0; x < picture.width(); ++x, in += 4) {
            *out++ = in[0];
            *out++ = in[1];
            *out++ = in[2];
            if (alpha)
                *out++ = in[3];
        }
    }
    return S_OK;
}

} // namespace platform
