#include "DefaultSkinArtworkTest.h"

#include "app/Resources.h"
#include "ui/BitmapImage.h"

#include <vector>

namespace {

using ContactCardArtworkTest = DefaultSkinArtworkTest;

// The card lines its field rows up by one icon column: an icon of another
// size, or a strip of frames like the phone-type images, would shift the
// labels of its row or show several glyphs side by side.
TEST_F(ContactCardArtworkTest, DefaultSkinsDrawEveryCardIconAsOneSquareOfOneSizeWithinARow)
{
    std::vector<int> icons;
    for (int kind = 0; kind < 8; ++kind)
        icons.push_back(SkinImageId::CardPhoneIconFirst + kind);
    for (int icon = SkinImageId::CardSimPhoneIcon; icon <= SkinImageId::CardRingToneIcon; ++icon)
        icons.push_back(icon);
    icons.insert(icons.end(), {SkinImageId::CardPersonIcon, SkinImageId::CardOfficeIcon,
                               SkinImageId::CardIdIcon, SkinImageId::CardSpouseIcon});
    ForEachDefaultSkin([&icons](const AppSkin& skin) {
        const uint32_t size = skin.GetImageHeight(SkinImageId::CardPhoneIconFirst);
        EXPECT_GT(size, 0u);
        EXPECT_LE(size, skin.GetImageHeight(SkinImageId::ListRow));
        for (const int icon : icons) {
            SCOPED_TRACE(icon);
            EXPECT_EQ(skin.GetImageWidth(uint32_t(icon)), size);
            EXPECT_EQ(skin.GetImageHeight(uint32_t(icon)), size);
        }
    });
}

// The card cuts the include mark into two frames by its width; frames that
// are not square, or a mark taller than the row, draw half a box or clip it.
TEST_F(ContactCardArtworkTest, DefaultSkinsMakeTheIncludeMarkTwoSquareFramesWithinARow)
{
    ForEachDefaultSkin([](const AppSkin& skin) {
        const uint32_t height = skin.GetImageHeight(SkinImageId::IncludeMark);
        EXPECT_GT(height, 0u);
        EXPECT_EQ(skin.GetImageWidth(SkinImageId::IncludeMark), 2 * height);
        EXPECT_LE(height, skin.GetImageHeight(SkinImageId::ListRow));
    });
}

// The row keeps its text clear of the mark by the mark's size and swaps the
// stop mark in while the tone plays: a stop mark of another size jumps or
// runs into the text, and a mark taller than the row is cut off.
TEST_F(ContactCardArtworkTest, DefaultSkinsDrawThePlayAndStopMarksAtOneSizeWithinARow)
{
    ForEachDefaultSkin([](const AppSkin& skin) {
        const uint32_t width = skin.GetImageWidth(SkinImageId::RingTonePreviewFirst);
        const uint32_t height = skin.GetImageHeight(SkinImageId::RingTonePreviewFirst);
        EXPECT_GT(width, 0u);
        EXPECT_GT(height, 0u);
        EXPECT_LE(height, skin.GetImageHeight(SkinImageId::ListRow));
        EXPECT_EQ(skin.GetImageWidth(SkinImageId::RingTonePreviewFirst + 1), width);
        EXPECT_EQ(skin.GetImageHeight(SkinImageId::RingTonePreviewFirst + 1), height);
    });
}

// The shade lies over the whole screen around a photo: opaque it would hide
// what the photo was opened from, clear it would not dim it at all.
TEST_F(ContactCardArtworkTest, DefaultSkinsShadeAroundThePhotoPartlySeeThrough)
{
    ForEachDefaultSkin([](AppSkin& skin) {
        const BitmapImage* shade = skin.GetImage(SkinImageId::PhotoViewShade);
        ASSERT_NE(shade, nullptr);
        const Image* pixels = shade->pixelCopy();
        ASSERT_NE(pixels, nullptr) << "the shade carries no alpha";
        ASSERT_GT(pixels->width(), 0u);
        ASSERT_GT(pixels->height(), 0u);
        for (uint32_t y = 0; y < pixels->height(); ++y) {
            for (uint32_t x = 0; x < pixels->width(); ++x) {
                const uint32_t alpha = pixels->Pixel(x, y) >> 24;
                ASSERT_GE(alpha, 0x40u) << "column " << x << ", row " << y;
                ASSERT_LE(alpha, 0xD0u) << "column " << x << ", row " << y;
            }
        }
    });
}

} // namespace
