#include "SkinTest.h"

#include "app/Resources.h"
#include "ui/AppSkin.h"

#include <algorithm>
#include <filesystem>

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
                if (std::ranges::find(kOptionalSkinImages, int(number)) != kOptionalSkinImages.end())
                    EXPECT_EQ(skin.GetImage(number), nullptr) << "left to skins that want it";
                else
                    EXPECT_NE(skin.GetImage(number), nullptr);
            }
        }
    }
}

} // namespace
