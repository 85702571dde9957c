// An encoder and its sink in one object: the sink collects the picture's
// pixels as 32-bit ARGB, and EndSink encodes them and writes the file to the
// encoder's stream. Calls out of order (a sink before InitEncoder or after
// TerminateEncoder, pixels before BeginSink) give E_UNEXPECTED.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/imaging/CodecTable.h"
#include "platform/imaging/ImagingInterfaceIds.h"

#include <vector>

namespace platform {

class ImageEncoder : public ComObject<IImageEncoder, IImageSink> {
public:
    explicit ImageEncoder(const Codec& codec) : codec_(codec) {}

    HRESULT InitEncoder(IStream* stream) override;
    HRESULT TerminateEncoder() override;
    HRESULT GetEncodeSink(IImageSink** sink) override;
    HRESULT SetFrameDimension(const GUID* dimension) override;
    HRESULT GetEncoderParameterListSize(UINT* size) override;
    HRESULT GetEncoderParameters(UINT size, EncoderParameters* parameters) override;
    HRESULT SetEncoderParameters(const EncoderParameters* parameters) override;

    HRESULT BeginSink(ImageInfo* info, RECT* subarea) override;
    HRESULT EndSink(HRESULT status) override;
    HRESULT SetPalette(const ColorPalette* palette) override;
    HRESULT GetPixelDataBuffer(const RECT* rect, PixelFormatID format, BOOL lastPass,
                               BitmapData* data) override;
    HRESULT ReleasePixelDataBuffer(const BitmapData* data) override;
    HRESULT PushPixelData(const RECT* rect, const BitmapData* data, BOOL lastPass) override;
    HRESULT PushRawData(const void* buffer, UINT size) override;

private:
    // A rectangle of the picture, inside it and not empty.
    bool Inside(const RECT& rect) const;
    void Take(const RECT& rect, PixelFormatID format, const BYTE* scan0, INT stride);
    HRESULT Write(const std::vector<BYTE>& file);

    // What GetPixelDataBuffer lent, for ReleasePixelDataBuffer.
    struct Loan {
        RECT rect{};
        PixelFormatID format = PixelFormatUndefined;
        BYTE* scan0 = nullptr;
        INT stride = 0;
        bool converted = false;
        UINT_PTR token = 0;
    };

    const Codec& codec_;
    ComPtr<IStream> stream_;
    int quality_ = 90;

    bool begun_ = false;
    Picture picture_;
    bool alpha_ = false;
    double dpi_ = 96;
    bool lent_ = false;
    Loan loan_;
    std::vector<BYTE> loanBuffer_;
    UINT_PTR loans_ = 0;
};

} // namespace platform
