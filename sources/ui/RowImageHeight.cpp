/*
 * Keeps two image numbers for the whole process and looks both up afresh in the current skin on
 * each call, so that a change of skin shows in the next height without another SetRowImages.
 */
#include "ui/RowImageHeight.h"

#include "platform/kernel/ProcessState.h"
#include "ui/Skin.h"
#include "ui/SkinElement.h"

#include <algorithm>

namespace {

uint32_t g_firstImage = kNoSkinImage;
uint32_t g_secondImage = kNoSkinImage;
platform::ProcessState::Holder g_rowImagesReset([] {
    g_firstImage = kNoSkinImage;
    g_secondImage = kNoSkinImage;
});

} // namespace

void SetRowImages(uint32_t first, uint32_t second)
{
    g_firstImage = first;
    g_secondImage = second;
}

int GetRowImageHeight()
{
    const Skin* skin = SkinElement::skin();
    if (!skin)
        return 0;
    return int(std::max(skin->GetImageHeight(g_firstImage), skin->GetImageHeight(g_secondImage)));
}
