/*
 * Turns a four-byte image into cairo's premultiplied words and lets cairo encode them as PNG, the
 * reverse of the loader's SVG step.
 */
#include "skinc/PngDump.h"

#include "skinc/CairoSurface.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

uint32_t Premultiply(uint32_t channel, uint32_t alpha)
{
    // Adding 127 rounds to nearest: 128 at alpha 128 gives (16384 + 127) / 255 = 64.
    return (channel * alpha + 127) / 255;
}

} // namespace

bool PngDump::Write(const Image& image, const std::filesystem::path& file)
{
    if (image.isOneByte() || image.empty())
        return false;
    const int width = int(image.width());
    const int height = int(image.height());
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    std::vector<uint8_t> data(size_t(stride) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = image.Pixel(uint32_t(x), uint32_t(y));
            // Without the alpha flag the fourth byte is not relied on, and the pixel is written
            // opaque.
            const uint32_t alpha = image.hasAlpha() ? pixel >> 24 : 0xFF;
            const uint32_t word = alpha << 24 | Premultiply((pixel >> 16) & 0xFF, alpha) << 16 |
                                  Premultiply((pixel >> 8) & 0xFF, alpha) << 8 |
                                  Premultiply(pixel & 0xFF, alpha);
            std::memcpy(data.data() + size_t(y) * size_t(stride) + size_t(x) * 4, &word, 4);
        }
    }
    // The surface uses data without copying it, so data is declared first and outlives it.
    const CairoSurface surface(
        cairo_image_surface_create_for_data(data.data(), CAIRO_FORMAT_ARGB32, width, height, stride));
    return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_write_to_png(surface.get(), file.c_str()) == CAIRO_STATUS_SUCCESS;
}
