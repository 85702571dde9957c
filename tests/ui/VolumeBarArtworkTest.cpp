#include "DefaultSkinArtworkTest.h"

#include "app/Resources.h"

namespace {

using VolumeBarArtworkTest = DefaultSkinArtworkTest;

// The volume bar cuts its segment strip into cells as wide as the top cap;
// artwork scaled for a smaller screen must keep the cells whole.
TEST_F(VolumeBarArtworkTest, DefaultSkinsCutTheSegmentStripIntoThreeCapWideCells)
{
    ForEachDefaultSkin([](const AppSkin& skin) {
        const uint32_t capWidth = skin.GetImageWidth(SkinImageId::VolumeTopCap);
        EXPECT_GT(capWidth, 0u);
        EXPECT_EQ(skin.GetImageWidth(SkinImageId::VolumeBottomCap), capWidth);
        EXPECT_EQ(skin.GetImageWidth(SkinImageId::VolumeSegments), 3 * capWidth);
        EXPECT_GT(skin.GetImageHeight(SkinImageId::VolumeSegments), 0u);
    });
}

// The in-call slider places its left end by the right end's width and cuts
// its steps into frames of the right end's height.
TEST_F(VolumeBarArtworkTest, DefaultSkinsMakeTheSlidersEndsAlikeAndItsStepsThreeFramesHigh)
{
    ForEachDefaultSkin([](const AppSkin& skin) {
        for (const int look : {SkinImageId::CallVolumePieces, SkinImageId::CallVolumeInactivePieces}) {
            SCOPED_TRACE(look);
            const uint32_t right = uint32_t(look);
            const uint32_t height = skin.GetImageHeight(right);
            EXPECT_GT(skin.GetImageWidth(right), 0u);
            EXPECT_GT(height, 0u);
            EXPECT_EQ(skin.GetImageWidth(right + 1), skin.GetImageWidth(right));
            EXPECT_EQ(skin.GetImageHeight(right + 1), height);
            EXPECT_GT(skin.GetImageWidth(right + 2), 0u);
            EXPECT_EQ(skin.GetImageHeight(right + 2), 3 * height);
        }
        EXPECT_EQ(skin.GetImageWidth(SkinImageId::CallVolumeInactivePieces + 2),
                  skin.GetImageWidth(SkinImageId::CallVolumePieces + 2));
    });
}

} // namespace
