#include "screens/phone/pages/FlagBadgeMenuItem.h"

#include "phone/NewsFeed.h"
#include "screens/common/MenuBadge.h"

namespace {

// The news have no count of their own to show: the badge says "more".
constexpr uint32_t kNewsBadgeCount = 10;

} // namespace

void FlagBadgeMenuItem::DrawOverlay(Surface& surface, const Cell& cell)
{
    if (NewsFeed::Unread() != 0)
        DrawMenuBadge(surface, cell, CountBadgeImage(kNewsBadgeCount));
}
