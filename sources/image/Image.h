// A decoded picture: 32-bit pixels (blue, green, red, alpha: the little-endian
// word 0xAARRGGBB) or, for an alpha mask, one byte a pixel, rows from the top
// without padding. Fitting, resampling, rotation and the reduction to 16-bit
// 5-6-5 colour work on it; pictures come in from files through the platform's
// imaging component and go out through its JPEG or BMP encoder.
#pragma once

#include "app/UninitializedAllocator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct IImage;
struct IStream;
struct ImageInfo;

// How a picture is fitted to a box (w, h) from its size (sw, sh).
enum class FitMode : uint32_t {
    // (sw, sh).
    Source = 0,
    // The box as given.
    Box = 1,
    // Inside the box, keeping the aspect ratio.
    Inside = 2,
    // Like Inside, but never larger than the picture.
    InsideNoLarger = 3,
    // Covering the box, keeping the aspect ratio; one side may exceed it.
    Cover = 4,
};

// The interpolation the imaging component scales a decoded picture with.
enum class ScaleQuality : uint32_t {
    NearestNeighbour = 0,
    Bilinear = 1,
    Bicubic = 2,
    Averaging = 3,
};

class Image {
public:
    using PixelBuffer = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;

    // Pictures larger than this in either direction are refused; no screen or
    // file of the device comes near it, and it keeps every size computation
    // far from overflow.
    static constexpr uint32_t kMaxSide = 16384;

    Image() = default;

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    bool hasAlpha() const { return alpha_; }
    bool isOneByte() const { return oneByte_; }
    size_t bytesPerPixel() const { return oneByte_ ? 1 : 4; }
    bool empty() const { return pixels_.empty(); }
    uint8_t* pixels() { return pixels_.data(); }
    const uint8_t* pixels() const { return pixels_.data(); }
    size_t byteCount() const { return pixels_.size(); }
    // The 32-bit pixel at (x, y) of a four-byte picture.
    uint32_t Pixel(uint32_t x, uint32_t y) const;
    void SetPixel(uint32_t x, uint32_t y, uint32_t value);

    // Replaces the pixels with a copy of width x height pixels (zeros when
    // pixels is null). A size that cannot be held logs "I::SD error: can't
    // allocate memory (w=%d,h=%d)", leaves the picture empty and returns false.
    bool SetData(uint32_t width, uint32_t height, const uint8_t* pixels, bool alpha, bool oneByte = false);
    // Takes the buffer over; false, and an empty picture, when its size is
    // not width x height pixels.
    bool SetData(uint32_t width, uint32_t height, PixelBuffer&& pixels, bool alpha, bool oneByte = false);
    void FreePixels();

    // Fits the source to the box by the mode; a side of 0 in the box stands
    // for the other. In the modes that keep the ratio, a source without area
    // fits to 0 x 0 and any other keeps at least a pixel on each side.
    static void FitSize(uint32_t& width, uint32_t& height, FitMode mode, uint32_t sourceWidth,
                        uint32_t sourceHeight);
    // Fits the picture inside the box and resamples it when its size changes.
    void ScaleToFit(uint32_t& width, uint32_t& height);
    // A new picture of the fitted size: each pixel the average of the source
    // pixels in its box. Works on four-byte pictures; an empty picture for
    // anything else.
    Image Resample(uint32_t targetWidth, uint32_t targetHeight, FitMode mode) const;
    // A new picture of the width x height pixels at (left, top), alpha and
    // depth kept; an empty picture when the rectangle is empty or does not
    // lie inside the picture.
    Image CopyRect(uint32_t left, uint32_t top, uint32_t width, uint32_t height) const;
    // Turns the picture by 90 degrees.
    void Rotate(bool clockwise);

    bool IsExact565() const;
    // Reduces every channel to what 5-6-5 keeps, with an ordered dither.
    void DitherTo565();
    // Writes each pixel as 5-6-5; false, and nothing written, when capacity
    // (in pixels) is below width x height.
    bool CopyPixelsTo565(uint16_t* buffer, size_t capacity) const;

    // Decodes a picture file (JPEG, PNG, GIF or BMP) as Decode does; false
    // as well when the file is missing or the imaging component cannot open
    // it.
    bool LoadFile(std::u16string_view path, uint32_t width = 0, uint32_t height = 0,
                  FitMode mode = FitMode::Source, ScaleQuality quality = ScaleQuality::NearestNeighbour);
    // Decodes the imaging component's picture at the size the box and the
    // mode give (a side of 0 stands for the picture's own), drawn over white.
    // The alpha flag follows the pixel format of what was drawn, while the
    // fourth bytes are GDI's, 0. A Cover box larger than twice the screen's
    // longer side is refused: no picture that large is ever shown, and
    // decoding it would only exhaust memory. False on any failure; the
    // picture is then unchanged, unless its new pixels could not be
    // allocated, which leaves it empty.
    bool Decode(IImage* source, const ImageInfo& info, uint32_t width, uint32_t height, FitMode mode,
                ScaleQuality quality);

    // Writes the picture with the first JPEG encoder the platform lists. A
    // picture with alpha goes to the BMP encoder instead when the platform
    // lists that one first, and so does any picture when there is no JPEG
    // encoder. The name's extension plays no part. A one-byte picture cannot
    // be written.
    bool SaveFile(std::u16string_view path) const;
    bool SaveToStream(IStream* stream) const;

private:
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    bool alpha_ = false;
    bool oneByte_ = false;
    PixelBuffer pixels_;
};

// 32-bit 0xAARRGGBB to 5-6-5: the top bits of each colour, alpha dropped.
constexpr uint16_t To565(uint32_t pixel)
{
    return uint16_t(((pixel >> 8) & 0xF800) | ((pixel >> 5) & 0x07E0) | ((pixel & 0xFF) >> 3));
}
