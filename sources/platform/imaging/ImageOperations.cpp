#include "platform/imaging/ImageOperations.h"

#include "platform/com/ComPtr.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/imaging/BitmapImage.h"
#include "platform/imaging/PicturePainter.h"
#include "platform/imaging/PixelFormats.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace platform {

namespace {

constexpr double kHimetricPerInch = 2540;
constexpr UINT kThumbnailSide = 120;
constexpr int64_t kLargestSide = 0x7FFFFFFF;

// The size the whole picture must have for the region of it to cover
// wanted pixels one to one; no more than the picture itself.
UINT NeededSide(UINT side, double region, int64_t wanted)
{
    return UINT(std::clamp(std::ceil(side * double(wanted) / region), 1.0, double(side)));
}

} // namespace

HRESULT PhysicalDimension(const ImageInfo& info, SIZE* size)
{
    if (!size)
        return E_INVALIDARG;
    size->cx = LONG(std::lround(info.Width * kHimetricPerInch / info.Xdpi));
    size->cy = LONG(std::lround(info.Height * kHimetricPerInch / info.Ydpi));
    return S_OK;
}

HRESULT DrawImage(PictureSource& source, HDC dc, const RECT* destination, const RECT* sourceArea)
{
    const auto context = HandleTable::Instance().Get<DeviceContext>(dc);
    if (!context || !destination)
        return E_INVALIDARG;
    const ImageInfo info = source.imageInfo();
    SourceRegion region{0, 0, double(info.Width), double(info.Height)};
    if (sourceArea) {
        if (sourceArea->right <= sourceArea->left || sourceArea->bottom <= sourceArea->top)
            return E_INVALIDARG;
        region = {sourceArea->left * info.Xdpi / kHimetricPerInch,
                  sourceArea->top * info.Ydpi / kHimetricPerInch,
                  (sourceArea->right - sourceArea->left) * info.Xdpi / kHimetricPerInch,
                  (sourceArea->bottom - sourceArea->top) * info.Ydpi / kHimetricPerInch};
    }
    const int64_t width = int64_t(destination->right) - destination->left;
    const int64_t height = int64_t(destination->bottom) - destination->top;
    // Wider than any coordinate can reach; nothing could show it whole.
    if (width > kLargestSide || height > kLargestSide)
        return E_INVALIDARG;
    PixelTarget target;
    std::shared_ptr<const void> hold;
    if (width <= 0 || height <= 0 || !context->Target(target, hold))
        return S_OK;

    std::shared_ptr<const Picture> picture;
    const HRESULT result = source.Render(NeededSide(info.Width, region.width, width),
                                         NeededSide(info.Height, region.height, height), picture);
    if (FAILED(result))
        return result;
    // A reduced picture needs the region reduced alike.
    const double scaleX = double(picture->width()) / info.Width;
    const double scaleY = double(picture->height()) / info.Height;
    region = {region.left * scaleX, region.top * scaleY, region.width * scaleX, region.height * scaleY};
    HRESULT painted = S_OK;
    try {
        context->ForEachPart(target, [&](const PixelTarget& part) {
            if (const HRESULT each = PicturePainter(part).Paint(*picture, region, *destination); FAILED(each))
                painted = each;
        });
    } catch (const std::bad_alloc&) {
        painted = E_OUTOFMEMORY;
    }
    context->Drawn();
    return painted;
}

HRESULT PushImage(PictureSource& source, IImageSink* sink)
{
    if (!sink)
        return E_INVALIDARG;
    ImageInfo info = source.imageInfo();
    std::shared_ptr<const Picture> picture;
    HRESULT result = source.Render(info.Width, info.Height, picture);
    if (FAILED(result))
        return result;
    info.PixelFormat = PixelFormat32bppARGB;
    RECT area = {0, 0, LONG(info.Width), LONG(info.Height)};
    result = sink->BeginSink(&info, &area);
    if (FAILED(result))
        return result;
    const PixelFormatID format =
        info.PixelFormat == PixelFormatDontCare ? PixelFormat32bppARGB : info.PixelFormat;
    area = {std::max(area.left, LONG(0)), std::max(area.top, LONG(0)),
            std::min(area.right, LONG(picture->width())), std::min(area.bottom, LONG(picture->height()))};
    if (!IsBitmapFormat(format)) {
        result = IMGERR_NOCONVERSION;
    } else if (area.left < area.right && area.top < area.bottom) {
        BitmapData data{};
        result = sink->GetPixelDataBuffer(&area, format, TRUE, &data);
        if (SUCCEEDED(result)) {
            for (LONG y = area.top; y < area.bottom; ++y)
                WritePixels(format, picture->Row(UINT(y)) + size_t(area.left) * 4,
                            UINT(area.right - area.left),
                            static_cast<BYTE*>(data.Scan0) + ptrdiff_t(y - area.top) * data.Stride);
            result = sink->ReleasePixelDataBuffer(&data);
        }
    }
    const HRESULT ended = sink->EndSink(result);
    return FAILED(result) ? result : ended;
}

HRESULT MakeBitmap(PictureSource& source, UINT width, UINT height, PixelFormatID format,
                   InterpolationHint hint, IBitmapImage** bitmap)
{
    if (!bitmap)
        return E_INVALIDARG;
    *bitmap = nullptr;
    if (hint < InterpolationHintDefault || hint > InterpolationHintBicubic)
        return E_INVALIDARG;
    const ImageInfo info = source.imageInfo();
    width = width ? width : info.Width;
    height = height ? height : info.Height;
    if (format == PixelFormatDontCare)
        format = info.PixelFormat;
    if (!IsBitmapFormat(format))
        return IMGERR_NOCONVERSION;
    if (!Picture::Fits(width, height))
        return E_INVALIDARG;

    std::shared_ptr<const Picture> picture;
    HRESULT result = source.Render(std::min(width, info.Width), std::min(height, info.Height), picture);
    if (FAILED(result))
        return result;
    BitmapImage* made = nullptr;
    result = BitmapImage::Create(width, height, format, &made);
    if (FAILED(result))
        return result;
    ComPtr<BitmapImage> target(made);
    try {
        Picture scaled;
        const Picture* pixels = picture.get();
        if (picture->width() != width || picture->height() != height) {
            const SourceRegion whole{0, 0, double(picture->width()), double(picture->height())};
            if (!Resampler(*picture, whole, width, height, hint)
                     .Render({0, 0, LONG(width), LONG(height)}, scaled))
                return E_OUTOFMEMORY;
            pixels = &scaled;
        }
        for (UINT y = 0; y < height; ++y)
            WritePixels(format, pixels->Row(y), width, target->Row(y));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    *bitmap = target.Detach();
    return S_OK;
}

HRESULT MakeThumbnail(PictureSource& source, UINT width, UINT height, IImage** thumbnail)
{
    if (!thumbnail)
        return E_INVALIDARG;
    *thumbnail = nullptr;
    IBitmapImage* bitmap = nullptr;
    const HRESULT result =
        MakeBitmap(source, width ? width : kThumbnailSide, height ? height : kThumbnailSide,
                   PixelFormat32bppARGB, InterpolationHintAveraging, &bitmap);
    if (FAILED(result))
        return result;
    *thumbnail = static_cast<BitmapImage*>(bitmap);
    return S_OK;
}

} // namespace platform
