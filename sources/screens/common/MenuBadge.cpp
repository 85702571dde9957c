/*
 * Chooses the badge image for a count and draws a badge image into a menu cell. Both functions use
 * kNoMenuId for no badge, so the result for a count of 0 can be passed straight on.
 */
#include "screens/common/MenuBadge.h"

#include "app/Resources.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/SkinElement.h"

namespace {

// Kept clear of the cell's edges so that the badge reads as the item's.
constexpr int kRightInset = 1;
constexpr int kTopInset = 2;

constexpr uint32_t kLargestOwnBadge = 9;

} // namespace

int32_t CountBadgeImage(uint32_t count)
{
    if (count == 0)
        return kNoMenuId;
    // The images follow one another: 1 gives offset 0, 9 gives offset 8, and 10 or more share
    // offset 9.
    return SkinImageId::CountBadgeFirst + int32_t(count > kLargestOwnBadge ? kLargestOwnBadge : count - 1);
}

void DrawMenuBadge(Surface& surface, const MenuItem::Cell& cell, int32_t image)
{
    Skin* skin = SkinElement::skin();
    const BitmapImage* badge = skin && image != kNoMenuId ? skin->GetImage(uint32_t(image)) : nullptr;
    if (!badge)
        return;
    const int width = int(badge->width());
    badge->Draw(surface, cell.x + cell.width - kRightInset - width, cell.y + kTopInset, 0, 0, width,
                int(badge->height()));
}
