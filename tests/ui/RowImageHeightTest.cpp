/*
 * Checks that the row height is the greater of two images named by number, that an absent image
 * adds nothing, and that no skin gives 0.
 */
#include "SkinTest.h"

#include "ui/AppSkin.h"
#include "ui/RowImageHeight.h"
#include "ui/SkinElement.h"

#include <gtest/gtest.h>

namespace {

using RowImageHeightTest = SkinTest;

TEST_F(RowImageHeightTest, IsTheTallerOfTheTwoRowImages)
{
    WriteSkin(u"rows", {.sizes = {{300, {.width = 4, .height = 44}}, {301, {.width = 4, .height = 52}}},
                        .missing = {302}});
    AppSkin skin;
    ASSERT_TRUE(Load(skin, u"rows"));
    // The elements get the address of a local skin, so it is taken back at the end, before the
    // skin goes out of scope.
    SkinElement::SetSkin(&skin);
    EXPECT_EQ(GetRowImageHeight(), 0) << "no images named yet";

    // Image 302 is missing from the skin, so paired with 300 it leaves that image's 44 pixels to
    // decide.
    const struct {
        const char* name;
        uint32_t first;
        uint32_t second;
        int height;
    } cases[] = {
        {.name = "the second is taller", .first = 300, .second = 301, .height = 52},
        {.name = "the first is taller", .first = 301, .second = 300, .height = 52},
        {.name = "one image missing", .first = 302, .second = 300, .height = 44},
        {.name = "beyond every table", .first = 100000, .second = kNoSkinImage, .height = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetRowImages(c.first, c.second);
        EXPECT_EQ(GetRowImageHeight(), c.height);
    }
    SkinElement::SetSkin(nullptr);
    EXPECT_EQ(GetRowImageHeight(), 0);
}

} // namespace
