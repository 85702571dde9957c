// Skins made for the tests, so that layout and fall-back tests do not depend
// on the artwork: every image is one solid colour derived from its number
// (distinct for every number, and exact in 5-6-5), of a size the test
// chooses; colours and colour sets carry their number and a tint that tells
// one test skin from another.
#pragma once

#include "SkinWriter.h"
#include "app/Resources.h"
#include "ui/SkinColor.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>

struct TestImageSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

struct TestSkinOptions {
    // 1300, or 1200 / 1210 with their fixed 483 images and 114 colours.
    uint32_t version = 1300;
    uint32_t width = 480;
    uint32_t height = 800;
    uint32_t imageCount = kSkinImageCount;
    uint32_t colorCount = kSkinColorCount;
    uint32_t colorSetCount = kSkinColorSetCount;
    // Mixed into every colour and pixel, to tell skins of one folder apart.
    uint8_t tint = 0;
    TestImageSize imageSize = {.width = 4, .height = 2};
    // Images of another size than imageSize.
    std::map<uint32_t, TestImageSize> sizes;
    // Numbers without an image.
    std::set<uint32_t> missing;
    // Images stored with alpha (kept as pixel copies); their alpha is
    // kTestSkinAlpha.
    std::set<uint32_t> withAlpha;
};

inline constexpr uint8_t kTestSkinAlpha = 0x80;

// The missing images of a skin whose in-call controls (the volume slider
// and the call buttons) draw nothing, for tests that read the in-call
// screen's background where they would stand.
std::set<uint32_t> NoInCallControls();

// The colour of every pixel of image number (0xAARRGGBB, alpha 255), and the
// 5-6-5 word it draws as.
uint32_t TestSkinPixel(uint32_t number, uint8_t tint = 0);
uint16_t TestSkinPixel565(uint32_t number, uint8_t tint = 0);
// Colour number: red the number's low byte, green the tint, blue its high
// byte, alpha 255.
SkinColor TestSkinColor(uint32_t number, uint8_t tint = 0);
// Colour set number: place p is red the number, green the tint, blue 0xC0 + p,
// alpha 255.
std::array<SkinColor, 4> TestSkinColorSet(uint32_t number, uint8_t tint = 0);

// What WriteTestSkin writes, for tests that change it further.
SkinContent MakeTestSkinContent(const TestSkinOptions& options);
// Writes the skin to a device path; false when it could not be written.
bool WriteTestSkin(std::u16string_view path, const TestSkinOptions& options);
