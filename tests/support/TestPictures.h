// Small pictures made for the tests, written byte by byte (BMP, PNG) or with
// the codec libraries (GIF, JPEG), from pixels given as 0xAARRGGBB words.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

struct Pixels {
    UINT width = 0;
    UINT height = 0;
    // Rows from the top.
    std::vector<uint32_t> argb;

    static Pixels Of(UINT width, UINT height, std::initializer_list<uint32_t> argb)
    {
        return {width, height, std::vector<uint32_t>(argb)};
    }
    // Four quarters of one colour each: top left, top right, bottom left,
    // bottom right.
    static Pixels Quarters(UINT width, UINT height, uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft,
                           uint32_t bottomRight);
    uint32_t at(UINT x, UINT y) const { return argb[size_t(y) * width + x]; }
    friend bool operator==(const Pixels&, const Pixels&) = default;
};
// For test failures: the size, then each row of words.
void PrintTo(const Pixels& pixels, std::ostream* out);

struct BmpShape {
    UINT bits = 24;
    bool topDown = false;
    // 16 and 32 bits: masks after the header (red, green, blue) instead of
    // the default layout.
    bool bitFields = false;
    uint32_t masks[3] = {};
    // A version 4 header (108 bytes) with an alpha mask.
    uint32_t alphaMask = 0;
    int32_t pixelsPerMetre = 0;
};
std::vector<BYTE> MakeBmp(const Pixels& pixels, const BmpShape& shape = {});

enum class PngKind { Rgb, Rgba, Grey, PaletteWithTransparency };
std::vector<BYTE> MakePng(const Pixels& pixels, PngKind kind, uint32_t pixelsPerMetre = 0);

struct GifShape {
    bool interlaced = false;
    // The frame's place on a logical screen of this size; 0 for the frame's.
    int left = 0;
    int top = 0;
    int screenWidth = 0;
    int screenHeight = 0;
};
// Pixels with alpha 0 use the transparent colour.
std::vector<BYTE> MakeGif(const Pixels& pixels, const GifShape& shape = {});

struct JpegShape {
    enum class Colours { Rgb, Grey, AdobeCmyk };
    Colours colours = Colours::Rgb;
    bool progressive = false;
    int quality = 95;
    // 0 for none.
    int dotsPerInch = 0;
};
std::vector<BYTE> MakeJpeg(const Pixels& pixels, const JpegShape& shape = {});
