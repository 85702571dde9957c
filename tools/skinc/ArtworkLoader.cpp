/*
 * Load picks the decoder by file extension and turns what either one throws into an error text.
 * Both decoders work out the target size, refuse one that is too large, and end with straight
 * pixels in an image of their own. The SVG path draws at the target size and divides the alpha out
 * of cairo's pixels; the PNG path decodes at the file's size, resamples, then takes out the white.
 * The caller's image is assigned last, so a failed load does not touch it.
 */
#include "skinc/ArtworkLoader.h"

#include "platform/device/Device.h"
#include "skinc/CairoSurface.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <system_error>

namespace {

// A copy of a PNG lies here in the device's root while the imaging reads it.
constexpr char kDeviceCopyName[] = "skinc-artwork.png";
// Names the same file as kDeviceCopyName, seen from the device's root; the two must change
// together.
constexpr char16_t kDeviceCopyPath[] = u"\\skinc-artwork.png";

struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
struct CairoRelease {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};
struct ErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};

// Halves round away from zero, so 15 at scale 1.5 is 22.5 and gives 23; a side that would round to
// 0 becomes 1.
uint32_t Scaled(double side, double scale)
{
    return uint32_t(std::max(1.0, std::round(side * scale)));
}

// Pictures this large are no skin images; refusing them keeps the sizes far
// from what a surface or the packed format can hold.
bool SizeAllowed(uint32_t width, uint32_t height, std::string& error)
{
    if (width <= Image::kMaxSide && height <= Image::kMaxSide)
        return true;
    error = "would be " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
            std::to_string(Image::kMaxSide) + " a side";
    return false;
}

// A picture that is opaque throughout needs no alpha: the skin then keeps it
// as a 5-6-5 surface, which draws faster.
void DropNeedlessAlpha(Image& image)
{
    const uint8_t* pixels = image.pixels();
    for (size_t i = 3; i < image.byteCount(); i += 4)
        if (pixels[i] != 0xFF)
            return;
    // Copied first, since pixels points into the image that SetData is about to refill.
    Image::PixelBuffer copy(pixels, pixels + image.byteCount());
    image.SetData(image.width(), image.height(), std::move(copy), false);
}

// Alpha must not be 0, as it is the divisor. Half of it is added to round to nearest: channel 64
// at alpha 128 gives (16320 + 64) / 128 = 128. The cap keeps a channel larger than its alpha from
// wrapping in the byte.
uint8_t Unpremultiply(uint32_t channel, uint32_t alpha)
{
    return uint8_t(std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

// The imaging draws a picture with alpha over white and keeps the coverage
// in the fourth byte; this takes the white out again.
uint8_t FromOverWhite(uint32_t channel, uint32_t alpha)
{
    // White shows through by 255 - alpha. With alpha 128 and channel 191 the lift is 127, which
    // leaves 64 premultiplied and 128 straight. A channel below the lift, as rounding can leave,
    // becomes 0 instead of wrapping.
    const uint32_t lift = 255 - alpha;
    const uint32_t premultiplied = channel > lift ? channel - lift : 0;
    return Unpremultiply(premultiplied, alpha);
}

} // namespace

bool ArtworkLoader::Load(const SourceImage& entry, double scale, Image& image, std::string& error)
{
    std::string extension = entry.file.extension().string();
    // Makes .SVG count as .svg; anything else is tried as PNG. The lambda takes unsigned char
    // because tolower is undefined for negative values.
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
    try {
        return extension == ".svg" ? LoadSvg(entry, scale, image, error)
                                   : LoadPng(entry, scale, image, error);
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
}

bool ArtworkLoader::LoadSvg(const SourceImage& entry, double scale, Image& image, std::string& error)
{
    GError* rawError = nullptr;
    const std::unique_ptr<RsvgHandle, GObjectRelease> handle(
        rsvg_handle_new_from_file(entry.file.c_str(), &rawError));
    std::unique_ptr<GError, ErrorRelease> loadError(rawError);
    if (!handle) {
        error = "cannot be read as SVG: " + std::string(loadError ? loadError->message : "unknown error");
        return false;
    }
    double designWidth = entry.designWidth.value_or(0);
    double designHeight = entry.designHeight.value_or(0);
    // Asked only when the source gives no width, and then the file's own size sets both sides.
    if (!entry.designWidth &&
        !rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &designWidth, &designHeight)) {
        error = "has no width and height in pixels; give the design size after the file name";
        return false;
    }
    const uint32_t width = Scaled(designWidth, scale);
    const uint32_t height = Scaled(designHeight, scale);
    if (!SizeAllowed(width, height, error))
        return false;

    const CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = "cannot get a drawing surface of its size";
        return false;
    }
    {
        // The block ends the drawing context before the pixels are read. rawError is still null
        // here, as the handle was made, and librsvg needs it so.
        const std::unique_ptr<cairo_t, CairoRelease> cairo(cairo_create(surface.get()));
        const RsvgRectangle viewport{0, 0, double(width), double(height)};
        if (!rsvg_handle_render_document(handle.get(), cairo.get(), &viewport, &rawError)) {
            loadError.reset(rawError);
            error = "cannot be drawn: " + std::string(loadError ? loadError->message : "unknown error");
            return false;
        }
    }
    cairo_surface_flush(surface.get());

    // Cairo's pixels are the same little-endian 0xAARRGGBB words, but with
    // the colours premultiplied by alpha.
    const uint8_t* data = cairo_image_surface_get_data(surface.get());
    // Rows may be padded, so each one is found by the stride, not by width * 4.
    const int stride = cairo_image_surface_get_stride(surface.get());
    Image::PixelBuffer pixels(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = data + ptrdiff_t(y) * stride;
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t word;
            std::memcpy(&word, row + size_t(x) * 4, 4);
            const uint32_t alpha = word >> 24;
            // A fully transparent pixel stays all zero, since there is no alpha to divide by.
            uint32_t straight = 0;
            if (alpha != 0)
                straight = alpha << 24 | uint32_t(Unpremultiply((word >> 16) & 0xFF, alpha)) << 16 |
                           uint32_t(Unpremultiply((word >> 8) & 0xFF, alpha)) << 8 |
                           Unpremultiply(word & 0xFF, alpha);
            std::memcpy(pixels.data() + (size_t(y) * width + x) * 4, &straight, 4);
        }
    }
    Image drawn;
    if (!drawn.SetData(width, height, std::move(pixels), true)) {
        error = "cannot hold its pixels";
        return false;
    }
    DropNeedlessAlpha(drawn);
    image = std::move(drawn);
    return true;
}

bool ArtworkLoader::LoadPng(const SourceImage& entry, double scale, Image& image, std::string& error)
{
    // The imaging opens files by device path, so the PNG must lie under the device's root; a copy
    // left there earlier is overwritten.
    const std::filesystem::path copy = platform::Device::Current().root() / kDeviceCopyName;
    std::error_code copyError;
    if (!std::filesystem::copy_file(entry.file, copy, std::filesystem::copy_options::overwrite_existing,
                                    copyError)) {
        error = "cannot be copied for reading: " + copyError.message();
        return false;
    }
    Image decoded;
    const bool loaded = decoded.LoadFile(kDeviceCopyPath);
    // Removed whether or not the decoding worked; a failure to remove it is ignored.
    std::filesystem::remove(copy, copyError);
    if (!loaded || decoded.empty()) {
        error = "cannot be read as PNG";
        return false;
    }
    const uint32_t width = Scaled(entry.designWidth.value_or(decoded.width()), scale);
    const uint32_t height = Scaled(entry.designHeight.value_or(decoded.height()), scale);
    if (!SizeAllowed(width, height, error))
        return false;
    const bool alpha = decoded.hasAlpha();
    uint8_t* pixels = decoded.pixels();
    if (!alpha)
        for (size_t i = 3; i < decoded.byteCount(); i += 4)
            pixels[i] = 0xFF;
    // Over white, colour and coverage mix linearly, so averaging them here
    // gives what averaging premultiplied pixels would.
    if (width != decoded.width() || height != decoded.height())
        decoded = decoded.Resample(width, height, FitMode::Box);
    if (decoded.empty()) {
        error = "cannot be resized to " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    // pixels is fetched again because resampling puts another image in decoded. The flag read
    // before it tells whether there is white to take out.
    if (alpha) {
        pixels = decoded.pixels();
        for (size_t i = 0; i < decoded.byteCount(); i += 4) {
            const uint32_t coverage = pixels[i + 3];
            for (int channel = 0; channel < 3; ++channel)
                pixels[i + channel] = coverage == 0 ? 0 : FromOverWhite(pixels[i + channel], coverage);
        }
        DropNeedlessAlpha(decoded);
    }
    image = std::move(decoded);
    return true;
}
