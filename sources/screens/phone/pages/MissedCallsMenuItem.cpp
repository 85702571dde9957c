#include "screens/phone/pages/MissedCallsMenuItem.h"

#include "phone/PhoneControl.h"
#include "phone/ShellIntegration.h"
#include "screens/common/MenuBadge.h"

namespace {

// Tells the Today item that the missed calls were seen.
constexpr UINT kTodayCallsSeen = 1125;

} // namespace

void MissedCallsMenuItem::DrawOverlay(Surface& surface, const Cell& cell)
{
    const bool inView = Has(MenuState::Checked | MenuState::Pressed | MenuState::Open) &&
                        !Has(MenuState::Disabled | MenuState::Covered);
    if (inView) {
        if (PhoneControl::GetMissedCallCount(true) != 0)
            NotifyTodayItem(kTodayCallsSeen);
        return;
    }
    DrawMenuBadge(surface, cell, CountBadgeImage(PhoneControl::GetMissedCallCount(false)));
}
