#include "DefaultSkinArtworkTest.h"

#include "app/Resources.h"
#include "ui/BitmapImage.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <vector>

namespace {

using IncomingCallArtworkTest = DefaultSkinArtworkTest;

// The pixels of a skin image that carries alpha, as 0xAARRGGBB words.
const Image& PixelsOf(AppSkin& skin, int number)
{
    const BitmapImage* image = skin.GetImage(uint32_t(number));
    static const Image none;
    if (image == nullptr || image->pixelCopy() == nullptr) {
        ADD_FAILURE() << "image " << number << " has no pixels with alpha";
        return none;
    }
    return *image->pixelCopy();
}

int Channel(uint32_t pixel, int shift)
{
    return int((pixel >> shift) & 0xFF);
}

bool IsWhiteInk(uint32_t pixel)
{
    return Channel(pixel, 24) > 200 && Channel(pixel, 16) > 200 && Channel(pixel, 8) > 200 &&
           Channel(pixel, 0) > 200;
}

// The screen draws the band only beside the answer row, or beside the
// sideways slider's track; the buttons and the track, all standing on the
// screen's foot, must carry it on behind themselves, or they stand out as a
// lighter block between two shaded strips.
TEST_F(IncomingCallArtworkTest, TheAnswerRowAndTheTrackCarryTheBandOnBehindThem)
{
    ForEachDefaultSkin([](AppSkin& skin) {
        const Image& band = PixelsOf(skin, SkinImageId::IncomingButtonBand);
        for (const int middle :
             {SkinImageId::IncomingAnswer, SkinImageId::IncomingAnswer + 1, SkinImageId::IncomingReject,
              SkinImageId::IncomingReject + 1, SkinImageId::IncomingSliderTrack}) {
            SCOPED_TRACE(middle);
            const Image& image = PixelsOf(skin, middle);
            ASSERT_LE(image.height(), band.height());
            const uint32_t below = band.height() - image.height();
            // Their top and bottom rows lie beyond their bodies: band alone.
            for (const uint32_t y : {0u, image.height() - 1}) {
                const uint32_t shade = band.Pixel(0, below + y);
                for (uint32_t x = 0; x < image.width(); ++x) {
                    const uint32_t pixel = image.Pixel(x, y);
                    for (const int shift : {24, 16, 8, 0})
                        ASSERT_NEAR(Channel(pixel, shift), Channel(shade, shift), 8)
                            << "column " << x << ", row " << y << ", bits from " << shift;
                }
            }
        }
    });
}

// Each of the four upper buttons shows its icon with its label beneath: the
// rows holding white ink part with a clear gap, below which the label begins
// in the lower half.
TEST_F(IncomingCallArtworkTest, TheUpperButtonsShowALabelBeneathTheirIcons)
{
    ForEachDefaultSkin([](AppSkin& skin) {
        for (const int first : {SkinImageId::IncomingSpeaker, SkinImageId::IncomingSilence,
                                SkinImageId::IncomingSmsReply, SkinImageId::IncomingIgnore}) {
            for (const int button : {first, first + 1}) {
                SCOPED_TRACE(button);
                const Image& image = PixelsOf(skin, button);
                std::vector<uint32_t> inkedRows;
                for (uint32_t y = 0; y < image.height(); ++y) {
                    bool inked = false;
                    for (uint32_t x = 0; x < image.width() && !inked; ++x)
                        inked = IsWhiteInk(image.Pixel(x, y));
                    if (inked)
                        inkedRows.push_back(y);
                }
                ASSERT_FALSE(inkedRows.empty());
                uint32_t gap = 0;
                uint32_t labelTop = 0;
                for (size_t i = 1; i < inkedRows.size(); ++i) {
                    if (inkedRows[i] - inkedRows[i - 1] > gap) {
                        gap = inkedRows[i] - inkedRows[i - 1];
                        labelTop = inkedRows[i];
                    }
                }
                EXPECT_GT(gap, image.height() / 25) << "no clear gap between icon and label";
                EXPECT_GT(labelTop, image.height() / 2);
            }
        }
    });
}

// The caller's texts fill the band down to its last eighth; a bright picture
// behind them must stay dimmed there for white text to read.
TEST_F(IncomingCallArtworkTest, TheCallerBandDimsThePictureBehindEveryLineOfText)
{
    ForEachDefaultSkin([](AppSkin& skin) {
        const Image& band = PixelsOf(skin, SkinImageId::IncomingCallerBand);
        const uint32_t x = band.width() / 4;
        for (uint32_t y = 0; y < band.height() * 7 / 8; ++y)
            EXPECT_GE(Channel(band.Pixel(x, y), 24), 178) << "row " << y;
        EXPECT_LT(Channel(band.Pixel(x, band.height() - 1), 24), 32) << "it fades out at its foot";
    });
}

// The screen asks for the light edge around the caller's texts; over a photo
// it must be a dark one, or white text on a bright face has no edge at all.
TEST_F(IncomingCallArtworkTest, TheCallersTextsGetADarkEdge)
{
    ForEachDefaultSkin([](AppSkin& skin) {
        const ColorSet* colours = skin.GetColorSet(uint32_t(ColorSetId::IncomingCallerText));
        ASSERT_NE(colours, nullptr);
        const SkinColor edge = (*colours)[2];
        EXPECT_FALSE(IsNoTextColour(edge));
        EXPECT_LT(std::max({edge.red, edge.green, edge.blue}), 64);
    });
}

} // namespace
