#include "SkinTest.h"

#include "app/Resources.h"
#include "ui/AppSkin.h"
#include "ui/BitmapImage.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// The skins the build made, as the device gets them.
class DefaultSkinTest : public SkinTest {
protected:
    void InstallDefaultSkins() const
    {
        const std::filesystem::path built = TOLVAR_DEVICE_FILES "/Program Files/Tolvar/skins";
        for (const auto& entry : std::filesystem::directory_iterator(built))
            std::filesystem::copy_file(entry.path(), Host(kSkins) / entry.path().filename());
    }
};

TEST_F(DefaultSkinTest, EachScreenGetsItsDefaultSkinWithEveryImageTheCodeUses)
{
    InstallDefaultSkins();
    const struct {
        int width;
        int height;
        const char16_t* file;
    } cases[] = {
        {.width = 480, .height = 800, .file = u"Quillent Default 480x800.qlt"},
        {.width = 480, .height = 864, .file = u"Quillent Default 480x800.qlt"},
        {.width = 240, .height = 320, .file = u"Quillent Default 240x320.qlt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        SetScreen(c.width, c.height);
        AppSkin skin;
        ASSERT_TRUE(Load(skin, u"")) << "an empty theme takes the first usable skin";
        EXPECT_EQ(skin.GetFileName(), c.file);
        for (const ResourceRange& range : kSkinImageRanges) {
            for (uint32_t number = range.first; number < range.first + range.count; ++number) {
                SCOPED_TRACE(testing::Message() << range.name << " " << number);
                // The default skin shows its own preview to the settings.
                if (std::ranges::find(kOptionalSkinImages, int(number)) != kOptionalSkinImages.end() &&
                    int(number) != SkinImageId::SkinPreview)
                    EXPECT_EQ(skin.GetImage(number), nullptr) << "left to skins that want it";
                else
                    EXPECT_NE(skin.GetImage(number), nullptr);
            }
        }
    }
}

// On a 240 x 320 screen a portrait digit key is an 80 x 40 cell: its round
// face fills the row's height, and the letters under the digit keep a band
// of rows that stays readable, not a smudge.
TEST_F(DefaultSkinTest, TheSmallScreensDigitKeysFillTheirRowAndKeepTheirLettersReadable)
{
    InstallDefaultSkins();
    SetScreen(240, 320);
    AppSkin skin;
    ASSERT_TRUE(Load(skin, u""));
    constexpr uint32_t kFirstPortraitDigit = SkinImageId::DialKeyFirst + 28;
    constexpr uint32_t kDigitStep = 6;
    for (uint32_t digit = 2; digit <= 9; ++digit) {
        SCOPED_TRACE(digit);
        const BitmapImage* key = skin.GetImage(kFirstPortraitDigit + kDigitStep * digit);
        ASSERT_NE(key, nullptr);
        const Image* pixels = key->pixelCopy();
        ASSERT_NE(pixels, nullptr) << "a round face keeps its alpha";
        // Red alone tells the parts apart: the face and its ring are dark,
        // the letters mid grey-blue, the digit near white.
        int faceRows = 0;
        std::vector<int> reddest(pixels->height(), 0);
        for (uint32_t y = 0; y < pixels->height(); ++y) {
            bool face = false;
            for (uint32_t x = 0; x < pixels->width(); ++x) {
                const uint32_t pixel = pixels->Pixel(x, y);
                if (pixel >> 24 != 0xFF)
                    continue;
                face = true;
                reddest[y] = std::max(reddest[y], int(pixel >> 16 & 0xFF));
            }
            faceRows += face ? 1 : 0;
        }
        EXPECT_GE(faceRows, int(pixels->height()) - 2);
        // The letters' band: from the lowest row with letter ink up to the
        // digit's rows.
        int y = int(pixels->height()) - 1;
        while (y >= 0 && reddest[size_t(y)] < 0x55)
            --y;
        int band = 0;
        for (; y >= 0 && reddest[size_t(y)] >= 0x55 && reddest[size_t(y)] < 0xC0; --y)
            ++band;
        EXPECT_GE(band, 6) << "rows of letters";
    }
}

} // namespace
