#include "platform/imaging/BitmapImage.h"

#include "platform/imaging/PixelFormats.h"

#include <cstdlib>
#include <new>

namespace platform {

namespace {

constexpr UINT kLockModes = ImageLockModeRead | ImageLockModeWrite;

// Rows of a bitmap start on 4-byte boundaries, as a device bitmap's do.
INT StrideOf(UINT width, PixelFormatID format)
{
    return INT((size_t(width) * BytesPerPixel(format) + 3) & ~size_t(3));
}

} // namespace

HRESULT BitmapImage::Create(UINT width, UINT height, PixelFormatID format, BitmapImage** bitmap)
{
    *bitmap = nullptr;
    if (!IsBitmapFormat(format) || !Picture::Fits(width, height))
        return E_INVALIDARG;
    try {
        std::vector<BYTE> pixels(size_t(StrideOf(width, format)) * height, 0);
        *bitmap = new BitmapImage(width, height, format, std::move(pixels));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

BitmapImage::BitmapImage(UINT width, UINT height, PixelFormatID format, std::vector<BYTE> pixels)
    : width_(width), height_(height), format_(format), own_(std::move(pixels)), bits_(own_.data()),
      stride_(StrideOf(width, format))
{
}

BitmapImage::BitmapImage(const BitmapData& pixels)
    : width_(pixels.Width), height_(pixels.Height), format_(pixels.PixelFormat),
      bits_(static_cast<BYTE*>(pixels.Scan0)), stride_(pixels.Stride)
{
}

HRESULT BitmapImage::GetSize(SIZE* size)
{
    if (!size)
        return E_INVALIDARG;
    *size = SIZE{LONG(width_), LONG(height_)};
    return S_OK;
}

HRESULT BitmapImage::GetPixelFormatID(PixelFormatID* format)
{
    if (!format)
        return E_INVALIDARG;
    *format = format_;
    return S_OK;
}

void BitmapImage::CopyOut(const RECT& area, PixelFormatID format, BYTE* scan0, INT stride)
{
    const UINT width = UINT(area.right - area.left);
    std::vector<BYTE> row(size_t(width) * 4);
    for (LONG y = area.top; y < area.bottom; ++y) {
        ReadPixels(format_, Row(UINT(y)) + size_t(area.left) * BytesPerPixel(format_), width, row.data());
        WritePixels(format, row.data(), width, scan0 + ptrdiff_t(y - area.top) * stride);
    }
}

void BitmapImage::CopyIn(const RECT& area, PixelFormatID format, const BYTE* scan0, INT stride)
{
    const UINT width = UINT(area.right - area.left);
    std::vector<BYTE> row(size_t(width) * 4);
    for (LONG y = area.top; y < area.bottom; ++y) {
        ReadPixels(format, scan0 + ptrdiff_t(y - area.top) * stride, width, row.data());
        WritePixels(format_, row.data(), width, Row(UINT(y)) + size_t(area.left) * BytesPerPixel(format_));
    }
}

HRESULT BitmapImage::LockBits(const RECT* rect, UINT flags, PixelFormatID format, BitmapData* data)
{
    if (!data || !(flags & kLockModes) || (flags & ~(kLockModes | ImageLockModeUserInputBuf)))
        return E_INVALIDARG;
    const RECT area = rect ? *rect : RECT{0, 0, LONG(width_), LONG(height_)};
    if (area.left < 0 || area.top < 0 || area.right > LONG(width_) || area.bottom > LONG(height_) ||
        area.left >= area.right || area.top >= area.bottom)
        return E_INVALIDARG;
    if (format == PixelFormatDontCare)
        format = format_;
    if (!IsBitmapFormat(format))
        return IMGERR_NOCONVERSION;
    const bool userBuffer = (flags & ImageLockModeUserInputBuf) != 0;
    const UINT width = UINT(area.right - area.left);
    const UINT height = UINT(area.bottom - area.top);
    if (userBuffer && (!data->Scan0 || UINT(std::abs(data->Stride)) < width * BytesPerPixel(format)))
        return E_INVALIDARG;

    std::lock_guard guard(mutex_);
    if (locked_)
        return IMGERR_OBJECTBUSY;
    Lock lock{.area = area, .flags = flags, .format = format, .token = ++locks_};
    if (userBuffer) {
        lock.scan0 = static_cast<BYTE*>(data->Scan0);
        lock.stride = data->Stride;
        lock.converted = true;
    } else if (format == format_) {
        lock.scan0 = Row(UINT(area.top)) + size_t(area.left) * BytesPerPixel(format_);
        lock.stride = stride_;
    } else {
        lock.stride = StrideOf(width, format);
        try {
            lockBuffer_.assign(size_t(lock.stride) * height, 0);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        lock.scan0 = lockBuffer_.data();
        lock.converted = true;
    }
    if (lock.converted && (flags & ImageLockModeRead))
        CopyOut(area, format, lock.scan0, lock.stride);
    locked_ = true;
    lock_ = lock;
    *data = BitmapData{width, height, lock.stride, format, lock.scan0, lock.token};
    return S_OK;
}

HRESULT BitmapImage::UnlockBits(const BitmapData* data)
{
    if (!data)
        return E_INVALIDARG;
    std::lock_guard guard(mutex_);
    if (!locked_ || data->Reserved != lock_.token)
        return IMGERR_BADUNLOCK;
    if (lock_.converted && (lock_.flags & ImageLockModeWrite))
        CopyIn(lock_.area, lock_.format, lock_.scan0, lock_.stride);
    locked_ = false;
    lockBuffer_.clear();
    return S_OK;
}

HRESULT BitmapImage::GetPalette(ColorPalette** palette)
{
    if (palette)
        *palette = nullptr;
    return IMGERR_NOPALETTE;
}

HRESULT BitmapImage::SetPalette(const ColorPalette*)
{
    return IMGERR_NOPALETTE;
}

ImageInfo BitmapImage::imageInfo() const
{
    ImageInfo info{};
    info.RawDataFormat = ImageFormatMemoryBMP;
    info.PixelFormat = format_;
    info.Width = info.TileWidth = width_;
    info.Height = info.TileHeight = height_;
    info.Xdpi = info.Ydpi = 96;
    info.Flags = ImageFlagsColorSpaceRGB | (IsAlphaPixelFormat(format_) ? ImageFlagsHasAlpha : 0);
    return info;
}

HRESULT BitmapImage::Render(UINT, UINT, std::shared_ptr<const Picture>& picture)
{
    try {
        auto converted = std::make_shared<Picture>();
        if (!converted->Allocate(width_, height_))
            return E_OUTOFMEMORY;
        std::lock_guard guard(mutex_);
        for (UINT y = 0; y < height_; ++y)
            ReadPixels(format_, Row(y), width_, converted->Row(y));
        converted->SetAlpha(IsAlphaPixelFormat(format_));
        picture = std::move(converted);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT BitmapImage::SetImageFlags(UINT flags)
{
    // Its pixels are always at hand, so caching changes nothing.
    return flags & ~ImageFlagsCaching ? E_INVALIDARG : S_OK;
}

} // namespace platform
