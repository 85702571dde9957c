// Writes a picture as a PNG file on the host, so that a skin's images can be
// looked at as the compiler made them.
#pragma once

#include "image/Image.h"

#include <filesystem>

class PngDump {
public:
    // Four-byte pictures only; false when the file cannot be written.
    static bool Write(const Image& image, const std::filesystem::path& file);
};
