#include "platform/gdi/gdi.h"

#include "platform/base/errors.h"
#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/DeviceContext.h"

#include <array>
#include <cstring>

namespace {

struct BitmapShape {
    int width = 0;
    int height = 0;
    platform::PixelFormat format = platform::PixelFormat::Rgb565;
    platform::RowOrder order = platform::RowOrder::TopDown;
    // A DIB section's rows start at whole 32-bit words.
    size_t rowAlignment = 1;
};

// Makes the bitmap and gives it a handle; copies rows from the top when
// given bits.
HBITMAP Make(const BitmapShape& shape, platform::BitsAccess access, const void* bits = nullptr)
{
    if (shape.width <= 0 || shape.height <= 0)
        return FailWith(ERROR_INVALID_PARAMETER, HBITMAP(0));
    auto pixels = platform::PixelBuffer::Create(shape.width, shape.height, shape.format, shape.order,
                                                shape.rowAlignment);
    if (!pixels)
        return FailWith(ERROR_NOT_ENOUGH_MEMORY, HBITMAP(0));
    if (bits)
        std::memcpy(pixels->data(), bits, pixels->size());
    return platform::HandleTable::Instance().Add(
        std::make_shared<platform::BitmapObject>(std::move(pixels), access));
}

constexpr std::array<DWORD, 3> kRgb565Masks{0xF800, 0x07E0, 0x001F};
constexpr std::array<DWORD, 3> kBgraMasks{0x00FF0000, 0x0000FF00, 0x000000FF};

// With BI_BITFIELDS the masks follow the header, whatever its size.
std::array<DWORD, 3> Masks(const BITMAPINFO& info)
{
    std::array<DWORD, 3> masks;
    std::memcpy(masks.data(), reinterpret_cast<const BYTE*>(&info) + info.bmiHeader.biSize, sizeof masks);
    return masks;
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (!platform::HandleTable::Instance().Get<platform::DeviceContext>(dc))
        return FailWith(ERROR_INVALID_HANDLE, HBITMAP(0));
    return Make({.width = width, .height = height}, platform::BitsAccess::Hidden);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1)
        return FailWith(ERROR_INVALID_PARAMETER, HBITMAP(0));
    if (bitsPerPixel != 16 && bitsPerPixel != 32)
        return FailWith(ERROR_NOT_SUPPORTED, HBITMAP(0));
    const auto format = bitsPerPixel == 16 ? platform::PixelFormat::Rgb565 : platform::PixelFormat::Bgra32;
    return Make({.width = width, .height = height, .format = format}, platform::BitsAccess::Hidden, bits);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    if (bits)
        *bits = nullptr;
    if (!info || info->bmiHeader.biSize < kBitmapInfoHeaderSize || info->bmiHeader.biPlanes != 1)
        return FailWith(ERROR_INVALID_PARAMETER, HBITMAP(0));
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (usage != DIB_RGB_COLORS || header.biHeight == LONG(0x80000000u))
        return FailWith(ERROR_INVALID_PARAMETER, HBITMAP(0));
    if (section != 0)
        return FailWith(ERROR_NOT_SUPPORTED, HBITMAP(0));
    BitmapShape shape{.width = header.biWidth,
                      .height = header.biHeight < 0 ? -header.biHeight : header.biHeight,
                      .order =
                          header.biHeight < 0 ? platform::RowOrder::TopDown : platform::RowOrder::BottomUp,
                      .rowAlignment = 4};
    if (header.biBitCount == 32 && (header.biCompression == BI_RGB ||
                                    (header.biCompression == BI_BITFIELDS && Masks(*info) == kBgraMasks)))
        shape.format = platform::PixelFormat::Bgra32;
    else if (header.biBitCount == 16 && header.biCompression == BI_BITFIELDS && Masks(*info) == kRgb565Masks)
        shape.format = platform::PixelFormat::Rgb565;
    else
        return FailWith(ERROR_NOT_SUPPORTED, HBITMAP(0));
    const HBITMAP bitmap = Make(shape, platform::BitsAccess::Shown);
    if (bitmap && bits)
        *bits = platform::HandleTable::Instance().Get<platform::BitmapObject>(bitmap)->pixels()->data();
    return bitmap;
}
