// Turns a skin image's artwork into pixels at the size the skin wants: SVG
// through librsvg, PNG through the program's own imaging on the current
// device. Pixels come out straight (not premultiplied) blue, green, red,
// alpha; a picture without a single pixel that lets anything through comes
// out without the alpha flag, so the skin stores it as 5-6-5.
#pragma once

#include "image/Image.h"
#include "skinc/SkinSource.h"

#include <cstdint>
#include <string>

class ArtworkLoader {
public:
    // The design size (the file's own unless the source gives one) times the
    // scale, each side rounded and at least 1. On failure, false with the
    // reason in error; the image is then left as it was.
    static bool Load(const SourceImage& entry, double scale, Image& image, std::string& error);

private:
    static bool LoadSvg(const SourceImage& entry, double scale, Image& image, std::string& error);
    static bool LoadPng(const SourceImage& entry, double scale, Image& image, std::string& error);
};
