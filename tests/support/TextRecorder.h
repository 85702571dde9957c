// What the skinned controls asked DrawTextW to draw while a recorder lives:
// each text with its rectangle, colour and background, in order, and nothing
// on the surface. One recorder at a time.
#pragma once

#include "platform/base/types.h"

#include <string>
#include <vector>

struct DrawnText {
    std::u16string text;
    RECT rect{};
    COLORREF colour = 0;
    // TRANSPARENT or OPAQUE, and the colour OPAQUE fills with.
    int background = 0;
    COLORREF backgroundColour = 0;
    // The size of the text on one line in the font it was drawn in.
    SIZE extent{};
};

class TextRecorder {
public:
    TextRecorder();
    ~TextRecorder();
    TextRecorder(const TextRecorder&) = delete;
    TextRecorder& operator=(const TextRecorder&) = delete;

    const std::vector<DrawnText>& texts() const;
    // The texts alone.
    std::vector<std::u16string> strings() const;
    void Clear();
};
