// The surface a picture of the imaging component draws itself onto when it
// is decoded: a 32-bit top-down DIB section filled white, selected into a
// memory context. The context and the section go when the canvas goes.
#pragma once

#include "platform/gdi/gdi.h"

#include <cstdint>

class PictureCanvas {
public:
    // A section that cannot be made logs "I::LIFII error (0x%x): can't
    // create DIBSection (w=%d,h=%d)" with the platform's error code.
    PictureCanvas(uint32_t width, uint32_t height);
    ~PictureCanvas();
    PictureCanvas(const PictureCanvas&) = delete;
    PictureCanvas& operator=(const PictureCanvas&) = delete;

    bool ready() const { return selected_ != 0; }
    HDC dc() const { return dc_; }
    RECT rect() const { return rect_; }
    // Rows from the top, 4 bytes a pixel, no padding.
    const uint8_t* pixels() const { return static_cast<const uint8_t*>(bits_); }

private:
    RECT rect_{};
    HDC dc_ = 0;
    HBITMAP bitmap_ = 0;
    void* bits_ = nullptr;
    // What the context held before the section, to be selected back.
    HGDIOBJ selected_ = 0;
};
