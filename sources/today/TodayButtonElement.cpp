/*
 * Paints a button cell in layers: the normal or pressed frame, the count badge over its right
 * corner, and the base class's mark last. The pressed frame follows the shared selection, so a
 * repaint after that state changes is enough to switch it.
 */
#include "today/TodayButtonElement.h"

#include "app/Resources.h"
#include "phone/MainWindowMessages.h"
#include "today/TodayItemController.h"
#include "today/TodaySelection.h"
#include "ui/BitmapImage.h"

#include <algorithm>

namespace {

constexpr DWORD kLargestOwnBadge = 9;

} // namespace

int TodayButtonElement::BadgeImage(DWORD count)
{
    if (count == 0)
        return 0;
    // The badge images follow one another: 1 gives the first, 9 the ninth, and 10 or more the
    // tenth, which stands for every larger count.
    return SkinImageId::CountBadgeFirst + int(std::min(count, kLargestOwnBadge + 1)) - 1;
}

void TodayButtonElement::Paint(HDC dc)
{
    Skin& skin = TodayItemController::Instance().skin();
    const TodaySelection& selection = GetTodaySelection();
    const bool pressed = selection.kind == GetKind() && selection.state != TodayPanelState::None;
    const RECT& cell = GetCell();
    if (const BitmapImage* image = skin.GetImage(uint32_t(cellImage_ + (pressed ? 1 : 0))))
        image->DrawToDC(dc, cell.left, cell.top, 0, 0, int(image->width()), int(image->height()));
    if (const int badgeImage = BadgeImage(BadgeCount())) {
        if (const BitmapImage* badge = skin.GetImage(uint32_t(badgeImage)))
            badge->DrawToDC(dc, cell.right - int(badge->width()), cell.top, 0, 0, int(badge->width()),
                            int(badge->height()));
    }
    TodayElement::Paint(dc);
}

void TodayButtonElement::OpenMainPage(int offset)
{
    ActivateMainWindow(offset, MessageDelivery::Send);
}
