#include "SkinTest.h"

#include "app/Resources.h"
#include "ui/AppSkin.h"

#include <filesystem>

namespace {

class VolumeBarArtworkTest : public SkinTest {
protected:
    void InstallDefaultSkins() const
    {
        const std::filesystem::path built = TOLVAR_DEVICE_FILES "/Program Files/Tolvar/skins";
        for (const auto& entry : std::filesystem::directory_iterator(built))
            std::filesystem::copy_file(entry.path(), Host(kSkins) / entry.path().filename());
    }
};

// The volume bar cuts its segment strip into cells as wide as the top cap;
// artwork scaled for a smaller screen must keep the cells whole.
TEST_F(VolumeBarArtworkTest, DefaultSkinsCutTheSegmentStripIntoThreeCapWideCells)
{
    InstallDefaultSkins();
    const struct {
        int width;
        int height;
    } screens[] = {{.width = 480, .height = 800}, {.width = 240, .height = 320}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.width << " x " << screen.height);
        SetScreen(screen.width, screen.height);
        AppSkin skin;
        ASSERT_TRUE(Load(skin, u""));
        const uint32_t capWidth = skin.GetImageWidth(SkinImageId::VolumeTopCap);
        EXPECT_GT(capWidth, 0u);
        EXPECT_EQ(skin.GetImageWidth(SkinImageId::VolumeBottomCap), capWidth);
        EXPECT_EQ(skin.GetImageWidth(SkinImageId::VolumeSegments), 3 * capWidth);
        EXPECT_GT(skin.GetImageHeight(SkinImageId::VolumeSegments), 0u);
    }
}

} // namespace
