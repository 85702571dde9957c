#include "platform/imaging/ImageEncoder.h"

#include "platform/imaging/PixelFormats.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace platform {

HRESULT ImageEncoder::InitEncoder(IStream* stream)
{
    if (!stream)
        return E_INVALIDARG;
    if (stream_)
        return E_UNEXPECTED;
    stream_ = Share(stream);
    return S_OK;
}

HRESULT ImageEncoder::TerminateEncoder()
{
    stream_.Reset();
    begun_ = false;
    lent_ = false;
    picture_ = Picture();
    loanBuffer_.clear();
    return S_OK;
}

HRESULT ImageEncoder::GetEncodeSink(IImageSink** sink)
{
    if (!sink)
        return E_INVALIDARG;
    *sink = nullptr;
    if (!stream_)
        return E_UNEXPECTED;
    AddRef();
    *sink = this;
    return S_OK;
}

HRESULT ImageEncoder::SetFrameDimension(const GUID*)
{
    return E_NOTIMPL;
}

HRESULT ImageEncoder::GetEncoderParameterListSize(UINT* size)
{
    if (size)
        *size = 0;
    return E_NOTIMPL;
}

HRESULT ImageEncoder::GetEncoderParameters(UINT, EncoderParameters*)
{
    return E_NOTIMPL;
}

HRESULT ImageEncoder::SetEncoderParameters(const EncoderParameters* parameters)
{
    if (!parameters)
        return E_INVALIDARG;
    if (!codec_.encoder->HasQuality())
        return E_NOTIMPL;
    // All are checked before any takes effect.
    int quality = quality_;
    for (UINT i = 0; i < parameters->Count; ++i) {
        const EncoderParameter& parameter = parameters->Parameter[i];
        if (parameter.Guid != EncoderQuality || parameter.Type != EncoderParameterValueTypeLong ||
            parameter.NumberOfValues != 1 || !parameter.Value)
            return E_INVALIDARG;
        const ULONG value = *static_cast<const ULONG*>(parameter.Value);
        if (value > 100)
            return E_INVALIDARG;
        quality = int(value);
    }
    quality_ = quality;
    return S_OK;
}

HRESULT ImageEncoder::BeginSink(ImageInfo* info, RECT* subarea)
{
    if (!stream_ || begun_)
        return E_UNEXPECTED;
    if (!info)
        return E_INVALIDARG;
    if (!Picture::Fits(info->Width, info->Height))
        return E_INVALIDARG;
    if (!picture_.Allocate(info->Width, info->Height))
        return E_OUTOFMEMORY;
    alpha_ = (info->Flags & ImageFlagsHasAlpha) != 0;
    picture_.SetAlpha(alpha_);
    dpi_ = info->Xdpi > 0 ? info->Xdpi : 96;
    info->PixelFormat = PixelFormat32bppARGB;
    info->Flags = (info->Flags & SinkFlagsHasAlpha) | SinkFlagsTopDown | SinkFlagsFullWidth;
    if (subarea)
        *subarea = RECT{0, 0, LONG(info->Width), LONG(info->Height)};
    begun_ = true;
    lent_ = false;
    return S_OK;
}

HRESULT ImageEncoder::EndSink(HRESULT status)
{
    if (!begun_)
        return E_UNEXPECTED;
    begun_ = false;
    lent_ = false;
    loanBuffer_.clear();
    Picture picture = std::move(picture_);
    picture_ = Picture();
    // The source gave up; nothing is written.
    if (FAILED(status))
        return S_OK;
    std::vector<BYTE> file;
    const HRESULT result =
        codec_.encoder->Encode(picture, {.quality = quality_, .alpha = alpha_, .dpi = dpi_}, file);
    return FAILED(result) ? result : Write(file);
}

HRESULT ImageEncoder::Write(const std::vector<BYTE>& file)
{
    size_t done = 0;
    while (done < file.size()) {
        const ULONG piece = ULONG(std::min<size_t>(file.size() - done, 0x10000000));
        ULONG written = 0;
        const HRESULT result = stream_->Write(file.data() + done, piece, &written);
        if (FAILED(result))
            return result;
        if (written == 0)
            return STG_E_MEDIUMFULL;
        done += written;
    }
    return S_OK;
}

HRESULT ImageEncoder::SetPalette(const ColorPalette* palette)
{
    if (!begun_)
        return E_UNEXPECTED;
    // The sink takes 32-bit pixels, so a palette has nothing to do.
    return palette ? S_OK : E_INVALIDARG;
}

bool ImageEncoder::Inside(const RECT& rect) const
{
    return rect.left >= 0 && rect.top >= 0 && rect.right <= LONG(picture_.width()) &&
           rect.bottom <= LONG(picture_.height()) && rect.left < rect.right && rect.top < rect.bottom;
}

void ImageEncoder::Take(const RECT& rect, PixelFormatID format, const BYTE* scan0, INT stride)
{
    for (LONG y = rect.top; y < rect.bottom; ++y)
        ReadPixels(format, scan0 + ptrdiff_t(y - rect.top) * stride, UINT(rect.right - rect.left),
                   picture_.Row(UINT(y)) + size_t(rect.left) * 4);
}

HRESULT ImageEncoder::GetPixelDataBuffer(const RECT* rect, PixelFormatID format, BOOL, BitmapData* data)
{
    if (!begun_)
        return E_UNEXPECTED;
    if (!rect || !data || !Inside(*rect))
        return E_INVALIDARG;
    if (!IsBitmapFormat(format))
        return IMGERR_NOCONVERSION;
    if (lent_)
        return IMGERR_OBJECTBUSY;
    const UINT width = UINT(rect->right - rect->left);
    const UINT height = UINT(rect->bottom - rect->top);
    Loan loan{.rect = *rect, .format = format, .token = ++loans_};
    if (format == PixelFormat32bppARGB) {
        loan.scan0 = picture_.Row(UINT(rect->top)) + size_t(rect->left) * 4;
        loan.stride = INT(picture_.stride());
    } else {
        loan.stride = INT((size_t(width) * BytesPerPixel(format) + 3) & ~size_t(3));
        try {
            loanBuffer_.assign(size_t(loan.stride) * height, 0);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        loan.scan0 = loanBuffer_.data();
        loan.converted = true;
    }
    lent_ = true;
    loan_ = loan;
    *data = BitmapData{width, height, loan.stride, format, loan.scan0, loan.token};
    return S_OK;
}

HRESULT ImageEncoder::ReleasePixelDataBuffer(const BitmapData* data)
{
    if (!data)
        return E_INVALIDARG;
    if (!begun_ || !lent_ || data->Reserved != loan_.token)
        return IMGERR_BADUNLOCK;
    if (loan_.converted)
        Take(loan_.rect, loan_.format, loan_.scan0, loan_.stride);
    lent_ = false;
    loanBuffer_.clear();
    return S_OK;
}

HRESULT ImageEncoder::PushPixelData(const RECT* rect, const BitmapData* data, BOOL)
{
    if (!begun_)
        return E_UNEXPECTED;
    if (!rect || !data || !data->Scan0 || !Inside(*rect))
        return E_INVALIDARG;
    if (!IsBitmapFormat(data->PixelFormat))
        return IMGERR_NOCONVERSION;
    const UINT width = UINT(rect->right - rect->left);
    if (data->Width < width || data->Height < UINT(rect->bottom - rect->top) ||
        UINT(std::abs(data->Stride)) < width * BytesPerPixel(data->PixelFormat))
        return E_INVALIDARG;
    Take(*rect, data->PixelFormat, static_cast<const BYTE*>(data->Scan0), data->Stride);
    return S_OK;
}

HRESULT ImageEncoder::PushRawData(const void*, UINT)
{
    return E_NOTIMPL;
}

} // namespace platform
