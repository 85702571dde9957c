#include "support/TestSkin.h"

#include "image/Image.h"

namespace {

SkinColorBytes BytesOf(SkinColor color)
{
    return {color.red, color.green, color.blue, color.alpha};
}

Image SolidImage(TestImageSize size, uint32_t pixel, bool alpha)
{
    Image image;
    image.SetData(size.width, size.height, nullptr, alpha);
    for (uint32_t y = 0; y < size.height; ++y)
        for (uint32_t x = 0; x < size.width; ++x)
            image.SetPixel(x, y, pixel);
    return image;
}

} // namespace

uint16_t TestSkinPixel565(uint32_t number, uint8_t tint)
{
    // An odd factor makes the map from number to word one to one.
    return uint16_t((number + 1 + uint32_t(tint) * 4099) * 40503u);
}

std::set<uint32_t> NoInCallControls()
{
    std::set<uint32_t> missing;
    for (uint32_t number = SkinImageId::CallVolumePieces; number < SkinImageId::CallAudioButton + 6; ++number)
        missing.insert(number);
    return missing;
}

uint32_t TestSkinPixel(uint32_t number, uint8_t tint)
{
    // Each channel's top bits are the word's; the rest stay 0, so that the
    // pixel survives the reduction to 5-6-5 unchanged.
    const uint16_t word = TestSkinPixel565(number, tint);
    const uint32_t red = (word >> 11) << 3;
    const uint32_t green = ((word >> 5) & 0x3F) << 2;
    const uint32_t blue = (word & 0x1F) << 3;
    return 0xFF000000 | red << 16 | green << 8 | blue;
}

SkinColor TestSkinColor(uint32_t number, uint8_t tint)
{
    return {.red = uint8_t(number), .green = tint, .blue = uint8_t(number >> 8), .alpha = 255};
}

std::array<SkinColor, 4> TestSkinColorSet(uint32_t number, uint8_t tint)
{
    std::array<SkinColor, 4> set;
    for (uint8_t place = 0; place < 4; ++place)
        set[place] = {.red = uint8_t(number), .green = tint, .blue = uint8_t(0xC0 + place), .alpha = 255};
    return set;
}

SkinContent MakeTestSkinContent(const TestSkinOptions& options)
{
    const bool old = options.version == 1200 || options.version == 1210;
    SkinContent skin;
    skin.version = options.version;
    skin.width = options.width;
    skin.height = options.height;
    skin.imageCount = old ? 483 : options.imageCount;
    const uint32_t colorCount = old ? 114 : options.colorCount;
    for (uint32_t number = 0; number < colorCount; ++number)
        skin.colors.push_back(BytesOf(TestSkinColor(number, options.tint)));
    for (uint32_t number = 0; !old && number < options.colorSetCount; ++number) {
        SkinColorSet set;
        const std::array<SkinColor, 4> colors = TestSkinColorSet(number, options.tint);
        for (size_t place = 0; place < 4; ++place)
            set[place] = BytesOf(colors[place]);
        skin.colorSets.push_back(set);
    }
    for (uint32_t number = 0; number < skin.imageCount; ++number) {
        if (options.missing.contains(number))
            continue;
        const auto size = options.sizes.find(number);
        const bool alpha = options.withAlpha.contains(number);
        uint32_t pixel = TestSkinPixel(number, options.tint);
        if (alpha)
            pixel = (pixel & 0x00FFFFFF) | uint32_t(kTestSkinAlpha) << 24;
        skin.images.emplace(
            number, SolidImage(size != options.sizes.end() ? size->second : options.imageSize, pixel, alpha));
    }
    return skin;
}

bool WriteTestSkin(std::u16string_view path, const TestSkinOptions& options)
{
    return SkinWriter::Write(path, MakeTestSkinContent(options));
}
