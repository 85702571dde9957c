// Small picture files the image tests write: BMP, PNG and GIF byte by byte,
// JPEG through the platform's JPEG encoder. Pixels are given as 0xAARRGGBB
// words, rows from the top.
#pragma once

#include "platform/imaging/imaging.h"

#include <cstdint>
#include <string>
#include <vector>

struct TestPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> argb;

    // Four quarters of one colour each.
    static TestPicture Quarters(uint32_t width, uint32_t height, uint32_t topLeft, uint32_t topRight,
                                uint32_t bottomLeft, uint32_t bottomRight);
    uint32_t at(uint32_t x, uint32_t y) const { return argb[size_t(y) * width + x]; }
};

// 24 bits drop alpha; 32 bits keep it in the fourth byte.
std::string MakeBmp(const TestPicture& picture, int bits);
// Colour type 2 (RGB) or, with alpha, 6 (RGBA), in stored deflate blocks.
std::string MakePng(const TestPicture& picture, bool alpha);
// At most 8 colours; pixels with alpha 0 take the transparent index, and
// without such pixels the file names no transparency.
std::string MakeGif(const TestPicture& picture);
// Empty when the platform cannot encode it.
std::string MakeJpeg(IImagingFactory& factory, const TestPicture& picture);
