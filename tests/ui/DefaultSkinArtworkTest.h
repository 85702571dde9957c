// The default skins the build made, loaded for each screen size their
// artwork is drawn for.
#pragma once

#include "SkinTest.h"

#include "ui/AppSkin.h"

#include <filesystem>
#include <functional>

class DefaultSkinArtworkTest : public SkinTest {
protected:
    // Runs check on the default skin of each screen size.
    void ForEachDefaultSkin(const std::function<void(AppSkin&)>& check)
    {
        const std::filesystem::path built = TOLVAR_DEVICE_FILES "/Program Files/Tolvar/skins";
        for (const auto& entry : std::filesystem::directory_iterator(built))
            std::filesystem::copy_file(entry.path(), Host(kSkins) / entry.path().filename());
        const struct {
            int width;
            int height;
        } screens[] = {{.width = 480, .height = 800}, {.width = 240, .height = 320}};
        for (const auto& screen : screens) {
            SCOPED_TRACE(testing::Message() << screen.width << " x " << screen.height);
            SetScreen(screen.width, screen.height);
            AppSkin skin;
            ASSERT_TRUE(Load(skin, u""));
            check(skin);
        }
    }
};
