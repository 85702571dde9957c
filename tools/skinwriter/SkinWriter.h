// Writes skin files in the layout the program's skin loader reads: the 1300
// layout (a 32-byte header with the three counts, the image offset table,
// the colours, the colour sets) or the old 1200 / 1210 layout (width and
// height, exactly 483 image offsets and 114 colours, no colour sets), then
// the images in the packed image format at the offsets the table gives. Paths
// are device paths.
#pragma once

#include "image/Image.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

struct SkinColorBytes {
    uint8_t red, green, blue, alpha;
};
using SkinColorSet = std::array<SkinColorBytes, 4>;

struct SkinContent {
    // 1300, or 1210 / 1200 (old layout: 483 image slots, 114 colours, no sets).
    uint32_t version = 1300;
    uint32_t width = 0, height = 0;
    // 1300: the header count is the size; old versions: padded with opaque
    // black or cut to 114.
    std::vector<SkinColorBytes> colors;
    // 1300 only.
    std::vector<SkinColorSet> colorSets;
    // 1300: the header image count (slots); old versions: 483.
    uint32_t imageCount = 0;
    // By number; numbers without an image get offset 0xFFFFFFFF.
    std::map<uint32_t, Image> images;

    // Damaged files for the loader's tests. A header count written in place
    // of the real one (1300 only); the tables that follow keep their real
    // sizes.
    std::optional<uint32_t> colorCountField, colorSetCountField, imageCountField;
    // Offset table entries written as given, whatever the images are.
    std::map<uint32_t, uint32_t> offsetOverrides;
};

class SkinWriter {
public:
    // The fixed tables of the old 1200 / 1210 layout.
    static constexpr uint32_t kOldImageCount = 483;
    static constexpr uint32_t kOldColorCount = 114;
    static bool IsOldVersion(uint32_t version);

    // False when a number is beyond the image count, or the file cannot be written.
    static bool Write(std::u16string_view path, const SkinContent& skin);
};
