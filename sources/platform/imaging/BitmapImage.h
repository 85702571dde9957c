// A bitmap in memory: pixels of one of the bitmap formats, its own or the
// caller's, that LockBits hands out directly when asked for that format and
// converts otherwise.
#pragma once

#include "platform/imaging/ImagingInterfaceIds.h"
#include "platform/imaging/PictureImage.h"

#include <mutex>
#include <vector>

namespace platform {

class BitmapImage : public PictureImage<IBitmapImage, IImage> {
public:
    // Zeroed pixels of its own; E_INVALIDARG for a size or format it cannot
    // hold, E_OUTOFMEMORY.
    static HRESULT Create(UINT width, UINT height, PixelFormatID format, BitmapImage** bitmap);
    // The caller's pixels, checked by the caller.
    explicit BitmapImage(const BitmapData& pixels);

    BYTE* Row(UINT y) { return bits_ + ptrdiff_t(y) * stride_; }

    HRESULT GetSize(SIZE* size) override;
    HRESULT GetPixelFormatID(PixelFormatID* format) override;
    HRESULT LockBits(const RECT* rect, UINT flags, PixelFormatID format, BitmapData* data) override;
    HRESULT UnlockBits(const BitmapData* data) override;
    HRESULT GetPalette(ColorPalette** palette) override;
    HRESULT SetPalette(const ColorPalette* palette) override;

    HRESULT SetImageFlags(UINT flags) override;

    ImageInfo imageInfo() const override;
    HRESULT Render(UINT minimumWidth, UINT minimumHeight, std::shared_ptr<const Picture>& picture) override;

private:
    BitmapImage(UINT width, UINT height, PixelFormatID format, std::vector<BYTE> pixels);

    // What LockBits handed out, for UnlockBits to take back.
    struct Lock {
        RECT area{};
        UINT flags = 0;
        PixelFormatID format = PixelFormatUndefined;
        BYTE* scan0 = nullptr;
        INT stride = 0;
        // The pixels were converted (or are the caller's), so a write lock
        // copies them back.
        bool converted = false;
        UINT_PTR token = 0;
    };

    void CopyOut(const RECT& area, PixelFormatID format, BYTE* scan0, INT stride);
    void CopyIn(const RECT& area, PixelFormatID format, const BYTE* scan0, INT stride);

    const UINT width_;
    const UINT height_;
    const PixelFormatID format_;
    std::vector<BYTE> own_;
    BYTE* bits_ = nullptr;
    INT stride_ = 0;

    std::mutex mutex_;
    bool locked_ = false;
    Lock lock_;
    std::vector<BYTE> lockBuffer_;
    UINT_PTR locks_ = 0;
};

} // namespace platform
