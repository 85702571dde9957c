#include "platform/imaging/BmpDecoder.h"

#include "platform/imaging/BmpFormat.h"

#include <array>
#include <bit>

namespace platform {

namespace {

using namespace bmp;

uint32_t Read16(const BYTE* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8);
}

uint32_t Read32(const BYTE* bytes)
{
    return Read16(bytes) | (Read16(bytes + 2) << 16);
}

// One colour field of a pixel: where its bits are and how to stretch them to
// 8 bits, so that the field's largest value becomes 255.
class Field {
public:
    Field() = default;
    explicit Field(uint32_t mask) : mask_(mask)
    {
        if (mask == 0)
            return;
        shift_ = std::countr_zero(mask);
        largest_ = mask >> shift_;
    }

    bool present() const { return mask_ != 0; }
    BYTE Take(uint32_t pixel) const
    {
        if (mask_ == 0)
            return 0;
        const uint64_t value = (pixel & mask_) >> shift_;
        return BYTE((value * 255 + largest_ / 2) / largest_);
    }

private:
    uint32_t mask_ = 0;
    int shift_ = 0;
    uint64_t largest_ = 1;
};

// Where everything lies in the file, checked against its size.
struct Layout {
    UINT width = 0;
    UINT height = 0;
    bool topDown = false;
    UINT bits = 0;
    uint32_t compression = kRgb;
    std::array<Field, 4> fields; // red, green, blue, alpha
    const BYTE* palette = nullptr;
    UINT paletteSize = 0;
    UINT paletteEntry = 4;
    size_t pixels = 0;
    size_t stride = 0;
    int32_t xPerMetre = 0;
    int32_t yPerMetre = 0;

    const BYTE* Row(std::span<const BYTE> file, UINT y) const
    {
        const UINT stored = topDown ? y : height - 1 - y;
        return file.data() + pixels + stored * stride;
    }
};

bool ReadMasks(const BYTE* at, int count, Layout& layout)
{
    for (int i = 0; i < count; ++i)
        layout.fields[i] = Field(Read32(at + 4 * i));
    return layout.fields[0].present() || layout.fields[1].present() || layout.fields[2].present();
}

bool Parse(std::span<const BYTE> file, Layout& layout)
{
    if (file.size() < kFileHeaderSize + 4 || file[0] != 'B' || file[1] != 'M')
        return false;
    const size_t pixelOffset = Read32(&file[10]);
    const BYTE* header = &file[kFileHeaderSize];
    const uint32_t headerSize = Read32(header);
    if (headerSize > file.size() - kFileHeaderSize)
        return false;
    int64_t width = 0;
    int64_t height = 0;
    size_t afterHeader = kFileHeaderSize + headerSize;
    if (headerSize == kCoreHeaderSize) {
        width = Read16(header + 4);
        height = Read16(header + 6);
        layout.bits = Read16(header + 10);
        layout.paletteEntry = 3;
    } else if (headerSize >= kInfoHeaderSize) {
        width = int32_t(Read32(header + 4));
        height = int32_t(Read32(header + 8));
        layout.bits = Read16(header + 14);
        layout.compression = Read32(header + 16);
        layout.xPerMetre = int32_t(Read32(header + 24));
        layout.yPerMetre = int32_t(Read32(header + 28));
        layout.paletteSize = Read32(header + 32);
        if (layout.compression == kBitFields || layout.compression == kAlphaBitFields) {
            if (layout.bits != 16 && layout.bits != 32)
                return false;
            const int count = layout.compression == kAlphaBitFields ? 4 : 3;
            if (headerSize >= kMaskHeaderSize) {
                if (!ReadMasks(header + kInfoHeaderSize, headerSize >= kAlphaMaskHeaderSize ? 4 : 3, layout))
                    return false;
            } else {
                // A plain header is followed by the masks.
                if (file.size() - afterHeader < size_t(count) * 4 ||
                    !ReadMasks(&file[afterHeader], count, layout))
                    return false;
                afterHeader += size_t(count) * 4;
            }
        } else if (layout.compression != kRgb) {
            return false;
        }
    } else {
        return false;
    }
    layout.topDown = height < 0;
    height = height < 0 ? -height : height;
    if (!Picture::Fits(uint64_t(std::max<int64_t>(width, 0)), uint64_t(height)))
        return false;
    layout.width = UINT(width);
    layout.height = UINT(height);

    switch (layout.bits) {
    case 1:
    case 4:
    case 8: {
        const UINT most = 1u << layout.bits;
        if (layout.paletteSize == 0 || layout.paletteSize > most)
            layout.paletteSize = most;
        if (file.size() - afterHeader < size_t(layout.paletteSize) * layout.paletteEntry)
            return false;
        layout.palette = &file[afterHeader];
        break;
    }
    case 16:
        if (layout.compression == kRgb)
            layout.fields = {Field(0x7C00), Field(0x03E0), Field(0x001F), Field()};
        break;
    case 24:
        if (layout.compression != kRgb)
            return false;
        break;
    case 32:
        if (layout.compression == kRgb)
            layout.fields = {Field(0x00FF0000), Field(0x0000FF00), Field(0x000000FF), Field()};
        break;
    default:
        return false;
    }

    layout.stride = (size_t(layout.width) * layout.bits + 31) / 32 * 4;
    layout.pixels = pixelOffset;
    return pixelOffset <= file.size() && (file.size() - pixelOffset) / layout.stride >= layout.height;
}

// A 32-bit file without an alpha mask whose fourth bytes are not all zero
// carries alpha there; most writers leave those bytes zero.
bool UsesFourthByte(std::span<const BYTE> file, const Layout& layout)
{
    if (layout.bits != 32 || layout.compression != kRgb)
        return false;
    for (UINT y = 0; y < layout.height; ++y) {
        const BYTE* row = layout.Row(file, y);
        for (UINT x = 0; x < layout.width; ++x)
            if (row[size_t(x) * 4 + 3] != 0)
                return true;
    }
    return false;
}

bool HasAlpha(std::span<const BYTE> file, const Layout& layout)
{
    return layout.fields[3].present() || UsesFourthByte(file, layout);
}

void DecodeRow(const Layout& layout, const BYTE* row, bool fourthByte, BYTE* out)
{
    for (UINT x = 0; x < layout.width; ++x, out += 4) {
        switch (layout.bits) {
        case 1:
        case 4:
        case 8: {
            const size_t bit = size_t(x) * layout.bits;
            const UINT index = (row[bit / 8] >> (8 - layout.bits - bit % 8)) & ((1u << layout.bits) - 1);
            if (index < layout.paletteSize) {
                const BYTE* entry = layout.palette + size_t(index) * layout.paletteEntry;
                out[0] = entry[0];
                out[1] = entry[1];
                out[2] = entry[2];
            } else {
                out[0] = out[1] = out[2] = 0;
            }
            out[3] = 0xFF;
            break;
        }
        case 24:
            out[0] = row[size_t(x) * 3];
            out[1] = row[size_t(x) * 3 + 1];
            out[2] = row[size_t(x) * 3 + 2];
            out[3] = 0xFF;
            break;
        default: {
            const uint32_t pixel =
                layout.bits == 16 ? Read16(row + size_t(x) * 2) : Read32(row + size_t(x) * 4);
            out[0] = layout.fields[2].Take(pixel);
            out[1] = layout.fields[1].Take(pixel);
            out[2] = layout.fields[0].Take(pixel);
            if (fourthByte)
                out[3] = BYTE(pixel >> 24);
            else
                out[3] = layout.fields[3].present() ? layout.fields[3].Take(pixel) : BYTE(0xFF);
            break;
        }
        }
    }
}

} // namespace

HRESULT BmpDecoder::ReadInfo(std::span<const BYTE> file, PictureInfo& info) const
{
    Layout layout;
    if (!Parse(file, layout))
        return E_FAIL;
    info = PictureInfo{};
    info.format = ImageFormatBMP;
    info.width = layout.width;
    info.height = layout.height;
    info.alpha = HasAlpha(file, layout);
    if (layout.xPerMetre > 0 && layout.yPerMetre > 0) {
        info.xdpi = layout.xPerMetre * 0.0254;
        info.ydpi = layout.yPerMetre * 0.0254;
        info.realDpi = true;
    }
    return S_OK;
}

HRESULT BmpDecoder::Decode(std::span<const BYTE> file, UINT, UINT, Picture& picture) const
{
    Layout layout;
    if (!Parse(file, layout))
        return E_FAIL;
    if (!picture.Allocate(layout.width, layout.height))
        return E_OUTOFMEMORY;
    const bool fourthByte = UsesFourthByte(file, layout);
    for (UINT y = 0; y < layout.height; ++y)
        DecodeRow(layout, layout.Row(file, y), fourthByte, picture.Row(y));
    picture.SetAlpha(fourthByte || layout.fields[3].present());
    return S_OK;
}

} // namespace platform
