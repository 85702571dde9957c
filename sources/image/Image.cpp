/*
 * Holds a picture's pixels in one unpadded buffer and fits, resamples, turns, dithers, loads and
 * saves them. Loading goes from LoadFile to Decode, which has the imaging component scale the
 * picture if its size must change and then draws it on a canvas whose pixels SetData copies.
 * Saving goes through Encode, which chooses an encoder, lets the caller's function create it and
 * fills its sink. The sizes, the flags and the buffer have to change together, since every pixel
 * position is computed from them.
 */
#include "image/Image.h"

#include "app/FileHelpers.h"
#include "app/Log.h"
#include "app/ScreenMetrics.h"
#include "app/TextHelpers.h"
#include "image/ImagingHelpers.h"
#include "image/PictureCanvas.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

using platform::ComPtr;

namespace {

// Thresholds of the ordered dither, by position in a 4 x 4 (red and blue) or
// 2 x 2 (green) tile.
constexpr uint8_t kRedBlueThresholds[16] = {8, 4, 7, 3, 2, 6, 1, 5, 7, 3, 8, 4, 1, 5, 2, 6};
constexpr uint8_t kGreenThresholds[4] = {4, 2, 1, 3};

// Rounds a channel down or up to a multiple of lowMask + 1, by its low bits. With mask 7 the value
// 77 is 72 + 5: a threshold of 4 takes it up to 80, one of 6 down to 72. Low bits of 0 are below
// every threshold in the tables, so an exact value stays as it is.
uint8_t DitherChannel(uint8_t value, uint8_t threshold, uint8_t lowMask)
{
    const uint8_t kept = uint8_t(value & ~lowMask);
    if ((value & lowMask) < threshold)
        return kept;
    // Near the top the step up has no room: 255 gives 248 + 8 = 256, which is held to 255 and
    // masked back to 248.
    return uint8_t(std::min(kept + lowMask + 1, 255) & ~lowMask);
}

// The source columns [first, last) that target column index of count covers,
// rounded to the nearest column and never empty, so that enlarging repeats
// source pixels rather than averaging none.
void SourceSpan(uint32_t index, uint32_t count, uint32_t sourceCount, uint32_t& first, uint32_t& last)
{
    const double scale = double(sourceCount) / double(count);
    // Holding first to the last source column keeps first + 1 below within the source. With 3
    // source columns for 9 target ones, index 2 starts and ends at 1 and is widened to [1, 2).
    first = uint32_t(std::min<int64_t>(RoundToInt(float(index * scale)), sourceCount - 1));
    last = uint32_t(std::min<int64_t>(RoundToInt(float((index + 1) * scale)), sourceCount));
    if (last <= first)
        last = first + 1;
}

InterpolationHint HintOf(ScaleQuality quality)
{
    switch (quality) {
    case ScaleQuality::NearestNeighbour:
        return InterpolationHintNearestNeighbor;
    case ScaleQuality::Bilinear:
        return InterpolationHintBilinear;
    case ScaleQuality::Bicubic:
        return InterpolationHintBicubic;
    case ScaleQuality::Averaging:
        return InterpolationHintAveraging;
    }
    // Reached only by a number cast to ScaleQuality that names none of its values.
    return InterpolationHintDefault;
}

// 32-bit RGB counts as alpha too: its fourth byte is there to be used.
bool CarriesAlpha(PixelFormatID format)
{
    return IsAlphaPixelFormat(format) || format == PixelFormat32bppRGB;
}

// Draws the whole picture over white and takes the pixels into the image.
bool DrawPicture(Image& image, IImage* picture, uint32_t width, uint32_t height, PixelFormatID format)
{
    try {
        const PictureCanvas canvas(width, height);
        // Nothing touches the image until the drawing has succeeded, so a failure up to there
        // leaves its old pixels in place.
        if (!canvas.ready())
            return false;
        const RECT whole = canvas.rect();
        if (FAILED(picture->Draw(canvas.dc(), &whole, nullptr)))
            return false;
        return image.SetData(width, height, canvas.pixels(), CarriesAlpha(format));
    } catch (...) {
        WriteLogWarning(u"Load image error.");
        return false;
    }
}

// The first JPEG encoder the platform lists, or its BMP encoder when that
// comes first and the picture has alpha, or when there is no JPEG encoder.
bool ChooseEncoder(IImagingFactory& factory, bool alpha, CLSID& chosen)
{
    UINT count = 0;
    ImageCodecInfo* block = nullptr;
    if (FAILED(factory.GetInstalledEncoders(&count, &block)))
        return false;
    const CodecList encoders(block);
    const ImageCodecInfo* bmp = nullptr;
    for (UINT i = 0; i < count; ++i) {
        // The order of the list decides. With BMP before JPEG, a picture with alpha stops at BMP
        // while an opaque one goes on to JPEG; with JPEG first, both take JPEG.
        if (encoders[i].FormatID == ImageFormatJPEG) {
            chosen = encoders[i].Clsid;
            return true;
        }
        if (encoders[i].FormatID == ImageFormatBMP) {
            bmp = &encoders[i];
            if (alpha)
                break;
        }
    }
    if (!bmp)
        return false;
    chosen = bmp->Clsid;
    return true;
}

// Fills the sink's buffer for the whole picture; a format other than 32-bit
// ARGB, 32-bit RGB and 24-bit RGB gets nothing.
void CopyPixels(const Image& image, PixelFormatID format, const BitmapData& data)
{
    auto* const target = static_cast<uint8_t*>(data.Scan0);
    const size_t rowBytes = size_t(image.width()) * 4;
    for (uint32_t y = 0; y < image.height(); ++y) {
        const uint8_t* source = image.pixels() + y * rowBytes;
        // The stride belongs to the sink: it may be wider than the pixels of a row, or negative
        // for rows stored from the bottom up, hence the signed product.
        uint8_t* row = target + ptrdiff_t(y) * data.Stride;
        if (format == PixelFormat32bppARGB || format == PixelFormat32bppRGB) {
            std::memcpy(row, source, rowBytes);
        } else if (format == PixelFormat24bppRGB) {
            // The source moves on by four bytes and the target by three, which drops the alpha
            // byte.
            for (uint32_t x = 0; x < image.width(); ++x, source += 4, row += 3)
                std::memcpy(row, source, 3);
        }
    }
}

// Hands the pixels over in the order the sink expects: begin, palette, buffer, release, end. Once
// BeginSink has succeeded, every path reaches EndSink.
bool WritePixels(const Image& image, IImageEncoder& encoder)
{
    ComPtr<IImageSink> sink;
    if (FAILED(encoder.GetEncodeSink(sink.Out())) || !sink)
        return false;
    ImageInfo info{};
    info.PixelFormat = PixelFormat32bppARGB;
    info.Width = image.width();
    info.Height = image.height();
    // BeginSink may change info to what the encoder prefers, so the later steps take the pixel
    // format from info rather than assume ARGB.
    if (FAILED(sink->BeginSink(&info, nullptr)))
        return false;
    // The empty palette only tells the encoder about alpha; one that has no
    // use for it still encodes.
    ColorPalette palette{};
    palette.Flags = image.hasAlpha() ? PaletteFlagsHasAlpha : 0;
    sink->SetPalette(&palette);
    const RECT whole = {0, 0, LONG(image.width()), LONG(image.height())};
    BitmapData data{};
    // The whole picture goes over in a single pass, so TRUE marks it as the last one.
    HRESULT result = sink->GetPixelDataBuffer(&whole, info.PixelFormat, TRUE, &data);
    if (SUCCEEDED(result)) {
        CopyPixels(image, info.PixelFormat, data);
        result = sink->ReleasePixelDataBuffer(&data);
    }
    // A sink told of a failure writes nothing and says it ended well.
    const HRESULT ended = sink->EndSink(result);
    // Both results count: EndSink can succeed after a failed transfer, and can itself fail after a
    // good one.
    return SUCCEEDED(result) && SUCCEEDED(ended);
}

// makeEncoder (factory, encoder class, out encoder) creates the encoder
// writing to the file or stream.
bool Encode(const Image& image, const auto& makeEncoder)
{
    if (image.empty() || image.isOneByte())
        return false;
    try {
        const ComPtr<IImagingFactory> factory = CreateImagingFactory();
        CLSID clsid{};
        if (!factory || !ChooseEncoder(*factory.get(), image.hasAlpha(), clsid))
            return false;
        ComPtr<IImageEncoder> encoder;
        if (FAILED(makeEncoder(*factory.get(), clsid, encoder.Out())) || !encoder)
            return false;
        const bool written = WritePixels(image, *encoder.get());
        // An encoder that was created is terminated whether or not the pixels could be written.
        encoder->TerminateEncoder();
        return written;
    } catch (...) {
        WriteLogWarning(u"Image: Save error.");
        return false;
    }
}

} // namespace

// The position is not checked: x and y must lie inside a four-byte picture. The copy through
// memcpy avoids reading a byte buffer through a pointer to another type.
uint32_t Image::Pixel(uint32_t x, uint32_t y) const
{
    uint32_t value;
    std::memcpy(&value, pixels_.data() + (size_t(y) * width_ + x) * 4, 4);
    return value;
}

void Image::SetPixel(uint32_t x, uint32_t y, uint32_t value)
{
    std::memcpy(pixels_.data() + (size_t(y) * width_ + x) * 4, &value, 4);
}

bool Image::SetData(uint32_t width, uint32_t height, const uint8_t* pixels, bool alpha, bool oneByte)
{
    // The old pixels go first, so the pixels passed in must not point into this picture's own
    // buffer.
    FreePixels();
    const size_t bytes = size_t(width) * height * (oneByte ? 1 : 4);
    // Within the limit the largest picture takes 16384 x 16384 x 4 bytes, which is 2^30 and fits a
    // 32-bit size_t. The product above is used only after this test.
    if (width > kMaxSide || height > kMaxSide) {
        WriteLogWarning(u"I::SD error: can't allocate memory (w=%d,h=%d)", width, height);
        return false;
    }
    try {
        if (pixels)
            pixels_.assign(pixels, pixels + bytes);
        else
            pixels_.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        WriteLogWarning(u"I::SD error: can't allocate memory (w=%d,h=%d)", width, height);
        return false;
    }
    // Set only once the buffer exists; after a failed allocation the zeros from FreePixels still
    // stand.
    width_ = width;
    height_ = height;
    alpha_ = alpha;
    oneByte_ = oneByte;
    return true;
}

bool Image::SetData(uint32_t width, uint32_t height, PixelBuffer&& pixels, bool alpha, bool oneByte)
{
    FreePixels();
    // A refused buffer is not moved from, so the caller still has it, though this picture's old
    // pixels are already gone.
    if (width > kMaxSide || height > kMaxSide || pixels.size() != size_t(width) * height * (oneByte ? 1 : 4))
        return false;
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    alpha_ = alpha;
    oneByte_ = oneByte;
    return true;
}

void Image::FreePixels()
{
    pixels_.clear();
    // clear alone would keep the capacity; this asks for the memory back as well.
    pixels_.shrink_to_fit();
    width_ = 0;
    height_ = 0;
    alpha_ = false;
    oneByte_ = false;
}

void Image::FitSize(uint32_t& width, uint32_t& height, FitMode mode, uint32_t sourceWidth,
                    uint32_t sourceHeight)
{
    // When both sides are 0 they stay 0, which the test for an empty box deals with.
    if (width == 0)
        width = height;
    else if (height == 0)
        height = width;
    switch (mode) {
    case FitMode::Source:
        width = sourceWidth;
        height = sourceHeight;
        return;
    case FitMode::Inside:
    case FitMode::InsideNoLarger:
    case FitMode::Cover:
        break;
    default:
        return;
    }
    // A box of nothing fits nothing; the ratios below would divide by zero.
    if (width == 0 || height == 0)
        return;
    // Nor has a source without area a ratio to keep: one side would stretch
    // without end.
    if (sourceWidth == 0 || sourceHeight == 0) {
        width = 0;
        height = 0;
        return;
    }
    // How many source pixels go to one box pixel in each direction; the larger ratio belongs to
    // the side that limits an inside fit. A 400 x 200 source in a 100 x 100 box gives 4 and 2.
    const float rx = float(sourceWidth) / float(width);
    const float ry = float(sourceHeight) / float(height);
    if (mode == FitMode::InsideNoLarger && width >= sourceWidth && height >= sourceHeight) {
        width = sourceWidth;
        height = sourceHeight;
        return;
    }
    // A very thin source keeps a pixel across rather than vanish.
    const auto side = [](float length) { return uint32_t(std::max(RoundToInt(length), 1)); };
    // Cover divides by the smaller ratio, so one side matches the box and the other reaches past
    // it: 400 x 200 over 100 x 100 becomes 200 x 100.
    if (mode == FitMode::Cover) {
        if (rx > ry)
            width = side(float(sourceWidth) / ry);
        else
            height = side(float(sourceHeight) / rx);
        return;
    }
    // The limiting side keeps the box's length and the other follows: 400 x 200 in 100 x 100
    // becomes 100 x 50. The min keeps rounding from exceeding the box.
    if (rx > ry)
        height = std::min(height, side(float(sourceHeight) / rx));
    else
        width = std::min(width, side(float(sourceWidth) / ry));
}

// The box comes in through width and height, and the fitted size goes back out through them, also
// when nothing had to be resampled.
void Image::ScaleToFit(uint32_t& width, uint32_t& height)
{
    FitSize(width, height, FitMode::Inside, width_, height_);
    if (width == width_ && height == height_)
        return;
    // The size is final by now, so Box keeps Resample from fitting it a second time.
    Image resampled = Resample(width, height, FitMode::Box);
    *this = std::move(resampled);
}

Image Image::Resample(uint32_t targetWidth, uint32_t targetHeight, FitMode mode) const
{
    Image target;
    FitSize(targetWidth, targetHeight, mode, width_, height_);
    // SetData stands last, so that memory is taken only when there is something to compute; the
    // divisions below rely on both target sides being at least 1.
    if (oneByte_ || empty() || targetWidth == 0 || targetHeight == 0 ||
        !target.SetData(targetWidth, targetHeight, nullptr, alpha_))
        return target;
    for (uint32_t y = 0; y < targetHeight; ++y) {
        uint32_t top, bottom;
        SourceSpan(y, targetHeight, height_, top, bottom);
        for (uint32_t x = 0; x < targetWidth; ++x) {
            uint32_t left, right;
            SourceSpan(x, targetWidth, width_, left, right);
            // A large source shrunk to one pixel can add up 2^28 values of up to 255, far beyond
            // 32 bits.
            uint64_t sums[4] = {};
            for (uint32_t sy = top; sy < bottom; ++sy) {
                const uint8_t* pixel = pixels_.data() + (size_t(sy) * width_ + left) * 4;
                for (uint32_t sx = left; sx < right; ++sx, pixel += 4) {
                    for (int channel = 0; channel < 4; ++channel)
                        sums[channel] += pixel[channel];
                }
            }
            // At least 1, since SourceSpan never gives an empty span. The division below drops the
            // fraction, and alpha is averaged like the colours.
            const uint64_t count = uint64_t(bottom - top) * (right - left);
            uint8_t* out = target.pixels_.data() + (size_t(y) * targetWidth + x) * 4;
            for (int channel = 0; channel < 4; ++channel)
                out[channel] = uint8_t(sums[channel] / count);
        }
    }
    return target;
}

Image Image::CopyRect(uint32_t left, uint32_t top, uint32_t width, uint32_t height) const
{
    Image copy;
    // The corner is tested first, so width_ - left and height_ - top cannot wrap; comparing left +
    // width with width_ instead could overflow for huge values.
    if (width == 0 || height == 0 || left >= width_ || top >= height_ || width > width_ - left ||
        height > height_ - top || !copy.SetData(width, height, nullptr, alpha_, oneByte_))
        return copy;
    const size_t bytes = bytesPerPixel();
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(copy.pixels_.data() + size_t(row) * width * bytes,
                    pixels_.data() + (size_t(top + row) * width_ + left) * bytes, size_t(width) * bytes);
    return copy;
}

void Image::Rotate(bool clockwise)
{
    if (empty())
        return;
    const size_t bytes = bytesPerPixel();
    // A pixel's new place may hold one that has not been moved yet, so the result is built in a
    // second buffer.
    PixelBuffer turned(pixels_.size());
    const uint32_t newWidth = height_;
    const uint32_t newHeight = width_;
    for (uint32_t row = 0; row < newHeight; ++row) {
        for (uint32_t column = 0; column < newWidth; ++column) {
            // Finds the source of each new pixel. In a picture 3 wide and 2 high, the new top left
            // pixel comes from row 1, column 0 (the bottom left) when turning clockwise, and from
            // row 0, column 2 (the top right) otherwise. width_ and height_ must keep their old
            // values until the loops are done.
            const uint32_t oldRow = clockwise ? height_ - 1 - column : column;
            const uint32_t oldColumn = clockwise ? row : width_ - 1 - row;
            std::memcpy(turned.data() + (size_t(row) * newWidth + column) * bytes,
                        pixels_.data() + (size_t(oldRow) * width_ + oldColumn) * bytes, bytes);
        }
    }
    pixels_ = std::move(turned);
    width_ = newWidth;
    height_ = newHeight;
}

// True when the reduction to 5-6-5 would lose no colour. Alpha is not looked at, and an empty
// four-byte picture counts as exact.
bool Image::IsExact565() const
{
    if (oneByte_)
        return false;
    for (size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        // Blue and red keep 5 bits, green 6.
        if ((pixels_[i] & 0x07) || (pixels_[i + 1] & 0x03) || (pixels_[i + 2] & 0x07))
            return false;
    }
    return true;
}

void Image::DitherTo565()
{
    // Dithering would leave an exact picture unchanged, so this only saves the work.
    if (oneByte_ || IsExact565())
        return;
    for (uint32_t y = 0; y < height_; ++y) {
        for (uint32_t x = 0; x < width_; ++x) {
            uint8_t* pixel = pixels_.data() + (size_t(y) * width_ + x) * 4;
            // The tile repeats every four pixels and is stored column by column: x = 1, y = 2
            // gives index 2 + 4 = 6, threshold 1. Red and blue share it; the alpha byte is left
            // alone.
            const uint8_t redBlue = kRedBlueThresholds[y % 4 + 4 * (x % 4)];
            const uint8_t green = kGreenThresholds[y % 2 + 2 * (x % 2)];
            pixel[0] = DitherChannel(pixel[0], redBlue, 0x07);
            pixel[1] = DitherChannel(pixel[1], green, 0x03);
            pixel[2] = DitherChannel(pixel[2], redBlue, 0x07);
        }
    }
}

bool Image::CopyPixelsTo565(uint16_t* buffer, size_t capacity) const
{
    const size_t count = size_t(width_) * height_;
    // The buffer receives count pixels without row padding, so capacity is compared in pixels, not
    // bytes.
    if (oneByte_ || capacity < count) {
        WriteLogWarning(u"I::CPT565 small buffer (w=%d,h=%d)", width_, height_);
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, pixels_.data() + i * 4, 4);
        // To565 cuts the low bits off without rounding; after DitherTo565 they are already 0.
        buffer[i] = To565(pixel);
    }
    return true;
}

bool Image::LoadFile(std::u16string_view path, uint32_t width, uint32_t height, FitMode mode,
                     ScaleQuality quality)
{
    try {
        if (!FileExists(path))
            return false;
        ComPtr<IImage> picture;
        if (!CreateImageFromFile(path, picture.Out()))
            return false;
        // Decode needs the picture's own size before any pixel is decoded, to work out the fitted
        // one.
        ImageInfo info{};
        if (FAILED(picture->GetImageInfo(&info)))
            return false;
        return Decode(picture.get(), info, width, height, mode, quality);
    } catch (...) {
        WriteLogWarning(u"Image: Load file=%s error.", path);
        return false;
    }
}

bool Image::Decode(IImage* source, const ImageInfo& info, uint32_t width, uint32_t height, FitMode mode,
                   ScaleQuality quality)
{
    if (!source || info.Width == 0 || info.Height == 0)
        return false;
    if (mode != FitMode::Source) {
        // Filled in before FitSize, whose own rule would make a missing side equal to the other. A
        // box of 100 x 0 for a 400 x 300 picture becomes 100 x 300, and Inside then gives 100 x
        // 75.
        width = width ? width : info.Width;
        height = height ? height : info.Height;
        FitSize(width, height, mode, info.Width, info.Height);
        // A fit that changes nothing takes the direct path and spares the scaled bitmap.
        if (width == info.Width && height == info.Height)
            mode = FitMode::Source;
    }
    if (mode == FitMode::Source)
        return DrawPicture(*this, source, info.Width, info.Height, info.PixelFormat);

    const uint64_t largest = 2 * uint64_t(std::max(GetScreenMetrics().longerSide, 0));
    // Only Cover can reach past its box, and a thin picture does so by far: 4000 x 100 over 100 x
    // 100 stays 4000 wide, which a screen with a longer side of 320 refuses, its limit being 640.
    if (mode == FitMode::Cover && (width > largest || height > largest))
        return false;
    const ComPtr<IImagingFactory> factory = CreateImagingFactory();
    if (!factory)
        return false;
    ComPtr<IBitmapImage> bitmap;
    // This is where the scaling happens. The pixel format is left to the component, so the size
    // and format of the result are asked for again below.
    if (FAILED(factory->CreateBitmapFromImage(source, width, height, PixelFormatDontCare, HintOf(quality),
                                              bitmap.Out())))
        return false;
    ComPtr<IImage> scaled;
    ImageInfo scaledInfo{};
    // DrawPicture draws through IImage, so the bitmap is asked for that interface.
    if (FAILED(bitmap->QueryInterface(IID_IImage, scaled.OutVoid())) ||
        FAILED(scaled->GetImageInfo(&scaledInfo)))
        return false;
    return DrawPicture(*this, scaled.get(), scaledInfo.Width, scaledInfo.Height, scaledInfo.PixelFormat);
}

bool Image::SaveFile(std::u16string_view path) const
{
    return Encode(*this, [&](IImagingFactory& factory, const CLSID& clsid, IImageEncoder** encoder) {
        // A string_view need not end in a terminator, which the platform call requires; the copy
        // supplies it.
        const std::u16string name(path);
        return factory.CreateImageEncoderToFile(&clsid, name.c_str(), encoder);
    });
}

bool Image::SaveToStream(IStream* stream) const
{
    if (!stream)
        return false;
    return Encode(*this, [&](IImagingFactory& factory, const CLSID& clsid, IImageEncoder** encoder) {
        return factory.CreateImageEncoderToStream(&clsid, stream, encoder);
    });
}
