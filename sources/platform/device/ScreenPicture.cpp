#include "platform/device/ScreenPicture.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <png.h>

namespace platform {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

uint8_t Widen5(unsigned value)
{
    return uint8_t(value << 3 | value >> 2);
}

uint8_t Widen6(unsigned value)
{
    return uint8_t(value << 2 | value >> 4);
}

// libpng reports errors with longjmp: nothing with a destructor may live in
// the frames it jumps over, so the rows are made before and the file closed
// after.
bool WriteRows(std::FILE* file, int width, int height, png_bytep* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool SaveScreenPicture(const ScreenImage& image, const std::filesystem::path& file)
{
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
    std::vector<png_bytep> rows(size_t(image.height));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = rgb.data() + y * size_t(image.width) * 3;
    bool written = false;
    {
        const File out(std::fopen(file.c_str(), "wb"));
        if (!out)
            return false;
        written = WriteRows(out.get(), image.width, image.height, rows.data());
    }
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    return written;
}

std::optional<ScreenImage> LoadScreenPicture(const std::filesystem::path& file)
{
    png_image picture{};
    picture.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&picture, file.c_str()))
        return std::nullopt;
    // No screen is larger; a bigger picture is not one of ours.
    constexpr png_uint_32 kMaxSide = 8192;
    if (picture.width > kMaxSide || picture.height > kMaxSide) {
        png_image_free(&picture);
        return std::nullopt;
    }
    picture.format = PNG_FORMAT_RGB;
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
