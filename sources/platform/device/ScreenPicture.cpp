/*
 * Converts between the screen's 16-bit pixels and 8-bit RGB PNG files with libpng's simplified
 * interface. Both directions go through a full RGB buffer, three bytes a pixel, rows without
 * padding. A load given up after the header was read frees libpng's state first.
 */
#include "platform/device/ScreenPicture.h"

#include <png.h>

namespace platform {

namespace {

uint8_t Widen5(unsigned value)
{
    // 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132, which loading shifts back to 16.
    return uint8_t(value << 3 | value >> 2);
}

uint8_t Widen6(unsigned value)
{
    return uint8_t(value << 2 | value >> 4);
}

} // namespace

bool SaveScreenPicture(const ScreenImage& image, const std::filesystem::path& file)
{
    // libpng takes the buffer's length from the sides, so fewer pixels than they promise would
    // have it read past the end of rgb.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height))
        return false;
    std::vector<uint8_t> rgb(image.pixels.size() * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint16_t pixel = image.pixels[i];
        rgb[i * 3] = Widen5(pixel >> 11);
        rgb[i * 3 + 1] = Widen6((pixel >> 5) & 0x3F);
        rgb[i * 3 + 2] = Widen5(pixel & 0x1F);
    }
    png_image picture{};
    picture.version = PNG_IMAGE_VERSION;
    picture.width = png_uint_32(image.width);
    picture.height = png_uint_32(image.height);
    picture.format = PNG_FORMAT_RGB;
    // libpng removes a file it could not finish, a failed close included.
    return png_image_write_to_file(&picture, file.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

std::optional<ScreenImage> LoadScreenPicture(const std::filesystem::path& file)
{
    png_image picture{};
    picture.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&picture, file.c_str()))
        return std::nullopt;
    // No screen is larger; a bigger picture is not one of ours.
    constexpr png_uint_32 kMaxSide = 8192;
    // Checked before the header's sides size the buffer, which thus stays within 8192 * 8192 * 3
    // bytes, about 201 MB.
    if (picture.width > kMaxSide || picture.height > kMaxSide) {
        png_image_free(&picture);
        return std::nullopt;
    }
    picture.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE depends on the format, so that has to be set first.
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(picture));
    if (!png_image_finish_read(&picture, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&picture);
        return std::nullopt;
    }
    ScreenImage image{.width = int(picture.width), .height = int(picture.height), .frame = 0, .pixels = {}};
    image.pixels.resize(size_t(picture.width) * picture.height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] =
            uint16_t((rgb[i * 3] >> 3) << 11 | (rgb[i * 3 + 1] >> 2) << 5 | rgb[i * 3 + 2] >> 3);
    }
    return image;
}

} // namespace platform
